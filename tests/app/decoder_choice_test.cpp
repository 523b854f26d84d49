// Which streams of a movie play is decided by what the installed decoders really decode: every
// common codec in the containers it comes in, with its decoders switched off and on.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <QString>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/graph/pipeline/filter_graph.h"
#include "support/path_text.h"
#include "support/playback_graph.h"
#include "support/switched_off_decoders.h"
#include "support/test_application.h"
#include "support/test_movies.h"

namespace quadrelle {
namespace {

enum TStreamKind : std::uint8_t { skVideo, skSound };

struct TCodec {
  const char* Name;
  TStreamKind Kind;
  // Encoded in the test's own pipeline, parser included where the container wants one.
  const char* Encoder;
  // What its decoders take; null for a stream that needs no decoder.
  const char* Caps;
  // How GStreamer's descriptions name it.
  const char* Named;
};

constexpr TCodec kH264{"H264", skVideo, "openh264enc ! h264parse", "video/x-h264", "H.264"};
constexpr TCodec kH265{"H265", skVideo, "x265enc ! h265parse", "video/x-h265", "H.265"};
constexpr TCodec kMpeg4{"Mpeg4", skVideo, "avenc_mpeg4 ! mpeg4videoparse",
                        "video/mpeg, mpegversion=(int)4", "MPEG-4"};
// Muxed as it leaves the encoder, without the codec data a parser would add.
constexpr TCodec kMpeg4WithoutParser{"Mpeg4WithoutParser", skVideo, "avenc_mpeg4",
                                     "video/mpeg, mpegversion=(int)4", "MPEG-4"};
constexpr TCodec kMpeg2{"Mpeg2", skVideo, "mpeg2enc format=3 ! mpegvideoparse",
                        "video/mpeg, mpegversion=(int)2", "MPEG-2"};
constexpr TCodec kVp8{"Vp8", skVideo, "vp8enc", "video/x-vp8", "VP8"};
constexpr TCodec kVp9{"Vp9", skVideo, "vp9enc deadline=1", "video/x-vp9", "VP9"};
constexpr TCodec kAv1{"Av1", skVideo, "av1enc cpu-used=8 ! av1parse", "video/x-av1", "AV1"};
constexpr TCodec kTheora{"Theora", skVideo, "theoraenc", "video/x-theora", "Theora"};
constexpr TCodec kMjpeg{"Mjpeg", skVideo, "jpegenc", "image/jpeg", "JPEG"};
constexpr TCodec kAac{"Aac", skSound, "avenc_aac ! aacparse", "audio/mpeg, mpegversion=(int)4",
                      "AAC"};
constexpr TCodec kMp3{"Mp3", skSound, "lamemp3enc ! mpegaudioparse",
                      "audio/mpeg, mpegversion=(int)1, layer=(int)3", "MP3"};
constexpr TCodec kAc3{"Ac3", skSound, "avenc_ac3 ! ac3parse", "audio/x-ac3", "AC-3"};
constexpr TCodec kVorbis{"Vorbis", skSound, "vorbisenc", "audio/x-vorbis", "Vorbis"};
constexpr TCodec kOpus{"Opus", skSound, "opusenc", "audio/x-opus", "Opus"};
constexpr TCodec kFlac{"Flac", skSound, "flacenc", "audio/x-flac", "FLAC"};
constexpr TCodec kPcm{"Pcm", skSound, "identity", nullptr, "PCM"};

// A container with the codecs that keep the tested stream company: one of each kind that
// every installation here decodes.
struct TContainer {
  const char* Name;
  const char* Muxer;
  const char* Extension;
  const TCodec* VideoCompany;
  const TCodec* SoundCompany;
};

constexpr TContainer kAvi{"Avi", "avimux", ".avi", &kMjpeg, &kPcm};
constexpr TContainer kMp4{"Mp4", "mp4mux", ".mp4", &kH264, &kAac};
constexpr TContainer kMatroska{"Matroska", "matroskamux", ".mkv", &kMpeg4, &kVorbis};
constexpr TContainer kTransportStream{"Ts", "mpegtsmux", ".ts", &kMpeg2, &kMp3};
constexpr TContainer kOgg{"Ogg", "oggmux", ".ogg", &kTheora, &kVorbis};
constexpr TContainer kWebm{"Webm", "webmmux", ".webm", &kVp8, &kVorbis};

struct TCodecInContainer {
  const TCodec* Codec;
  const TContainer* Container;
};

// AVI first, the container of the movies the program was made for. MPEG-4 part 2 is left out
// of MP4 and MPEG-TS, where this installation's muxers and parsers make no such movie that
// GStreamer's own decoding plays.
const TCodecInContainer kCodecsInContainers[] = {
    {&kH264, &kAvi},
    {&kMpeg4, &kAvi},
    {&kMjpeg, &kAvi},
    {&kMp3, &kAvi},
    {&kAc3, &kAvi},
    {&kAac, &kAvi},
    {&kPcm, &kAvi},

    {&kH264, &kMp4},
    {&kH265, &kMp4},
    {&kAv1, &kMp4},
    {&kAac, &kMp4},
    {&kMp3, &kMp4},
    {&kAc3, &kMp4},
    {&kOpus, &kMp4},

    {&kH264, &kMatroska},
    {&kH265, &kMatroska},
    {&kMpeg4WithoutParser, &kMatroska},
    {&kMpeg2, &kMatroska},
    {&kVp8, &kMatroska},
    {&kVp9, &kMatroska},
    {&kAv1, &kMatroska},
    {&kTheora, &kMatroska},
    {&kMjpeg, &kMatroska},
    {&kAac, &kMatroska},
    {&kMp3, &kMatroska},
    {&kAc3, &kMatroska},
    {&kVorbis, &kMatroska},
    {&kOpus, &kMatroska},
    {&kFlac, &kMatroska},
    {&kPcm, &kMatroska},

    {&kH264, &kTransportStream},
    {&kH265, &kTransportStream},
    {&kMpeg2, &kTransportStream},
    {&kAac, &kTransportStream},
    {&kMp3, &kTransportStream},
    {&kAc3, &kTransportStream},
    {&kOpus, &kTransportStream},

    {&kTheora, &kOgg},
    {&kVp8, &kOgg},
    {&kVorbis, &kOgg},
    {&kOpus, &kOgg},
    {&kFlac, &kOgg},

    {&kVp8, &kWebm},
    {&kVp9, &kWebm},
    {&kAv1, &kWebm},
    {&kVorbis, &kWebm},
    {&kOpus, &kWebm},
};

struct TDecoderCase {
  TCodecInContainer Movie;
  bool DecodersOff;
};

std::vector<TDecoderCase> DecoderCases() {
  std::vector<TDecoderCase> cases;
  for (const TCodecInContainer& movie : kCodecsInContainers) {
    cases.push_back({movie, false});
    if (movie.Codec->Caps) cases.push_back({movie, true});
  }
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<TDecoderCase>& info) {
  return std::string(info.param.Movie.Codec->Name) + "In" + info.param.Movie.Container->Name +
         (info.param.DecodersOff ? "DecodersOff" : "DecodersOn");
}

void PrintTo(const TDecoderCase& decoderCase, std::ostream* stream) {
  *stream << decoderCase.Movie.Codec->Name << " in " << decoderCase.Movie.Container->Name
          << (decoderCase.DecodersOff ? ", its decoders off" : "");
}

std::string Branch(const TCodec& codec) {
  if (codec.Kind == skVideo)
    return "videotestsrc num-buffers=10 pattern=smpte ! "
           "video/x-raw,format=I420,width=96,height=64,framerate=25/1 ! " +
           std::string(codec.Encoder);
  return "audiotestsrc num-buffers=10 samplesperbuffer=1920 ! audioconvert ! "
         "audio/x-raw,rate=48000,channels=2 ! " +
         std::string(codec.Encoder);
}

QString MovieFile(const TCodecInContainer& movie) {
  const TContainer& container = *movie.Container;
  const TCodec& company =
      movie.Codec->Kind == skVideo ? *container.SoundCompany : *container.VideoCompany;
  return testing::PathText(
      testing::RecordedMovie(std::string("codec-") + movie.Codec->Name + "-in-" + container.Name,
                             Branch(*movie.Codec) + " ! " + container.Muxer +
                                 " name=mux ! filesink name=sink " + Branch(company) + " ! mux.",
                             container.Extension));
}

// The sinks the graph renders into: the video renderer for a movie whose video plays, the
// sound output for one whose sound plays.
int SinksOf(GstElement* pipeline) {
  int sinks = 0;
  GstIterator* iterator = gst_bin_iterate_sinks(GST_BIN(pipeline));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(iterator, &item) == GST_ITERATOR_OK) {
    ++sinks;
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(iterator);
  return sinks;
}

// Renders FILE in the active graph and returns what was written to standard error meanwhile,
// where the graph names each stream it finds no decoder for.
std::string RenderedErrorOutput(testing::TPlaybackGraph& playback, const QString& file) {
  playback.FilterGraph.SetActive(true);
  ::testing::internal::CaptureStderr();
  playback.FilterGraph.RenderFile(file);
  return ::testing::internal::GetCapturedStderr();
}

class DecoderChoiceTest : public ::testing::TestWithParam<TDecoderCase> {};

TEST_P(DecoderChoiceTest, AStreamPlaysWhenADecoderDecodesItAndIsSetAsideAndNamedWhenNoneDoes) {
  const auto& [movie, decodersOff] = GetParam();
  const TCodec& codec = *movie.Codec;
  const QString file = MovieFile(movie);
  std::unique_ptr<testing::TSwitchedOffDecoders> switchedOff;
  if (decodersOff) {
    switchedOff = std::make_unique<testing::TSwitchedOffDecoders>(codec.Caps);
    ASSERT_GT(switchedOff->Count(), 0u) << codec.Caps;
  }

  testing::TPlaybackGraph playback;
  const std::string errorOutput = RenderedErrorOutput(playback, file);

  int width = 0;
  int height = 0;
  const bool videoPlays = playback.FilterGraph.GetVideoSize(width, height);
  EXPECT_EQ(videoPlays, !(decodersOff && codec.Kind == skVideo));
  if (videoPlays) {
    EXPECT_EQ(std::make_pair(width, height), std::make_pair(96, 64));
  }
  // The sound has its output exactly when it plays.
  EXPECT_EQ(SinksOf(playback.FilterGraph.Pipeline()), decodersOff ? 1 : 2);

  const std::size_t at = errorOutput.find("no decoder for ");
  if (!decodersOff) {
    EXPECT_EQ(at, std::string::npos) << errorOutput;
    return;
  }
  ASSERT_NE(at, std::string::npos) << errorOutput;
  const std::string line = errorOutput.substr(at, errorOutput.find('\n', at) - at);
  EXPECT_NE(line.find(codec.Named), std::string::npos) << line;
  EXPECT_NE(line.find(codec.Kind == skVideo ? " video (" : " sound ("), std::string::npos) << line;
}

// Two languages of the sound: when the first cannot be decoded, the second plays.
TEST(DecoderChoiceOfAlternativesTest,
     AnotherSoundStreamOfTheMoviePlaysWhereTheFirstCannotBeDecoded) {
  const QString file = testing::PathText(
      testing::RecordedMovie("two-sound-streams",
                             Branch(kMpeg4) + " ! matroskamux name=mux ! filesink name=sink " +
                                 Branch(kAc3) + " ! mux. " + Branch(kMp3) + " ! mux.",
                             ".mkv"));
  const testing::TSwitchedOffDecoders switchedOff(kAc3.Caps);
  ASSERT_GT(switchedOff.Count(), 0u);

  testing::TPlaybackGraph playback;
  const std::string errorOutput = RenderedErrorOutput(playback, file);

  int width = 0;
  int height = 0;
  EXPECT_TRUE(playback.FilterGraph.GetVideoSize(width, height));
  EXPECT_EQ(SinksOf(playback.FilterGraph.Pipeline()), 2) << "the sound has its output";
  EXPECT_NE(errorOutput.find("no decoder for AC-3"), std::string::npos) << errorOutput;
  EXPECT_EQ(errorOutput.find("MP3"), std::string::npos) << errorOutput;
}

INSTANTIATE_TEST_SUITE_P(Codecs, DecoderChoiceTest, ::testing::ValuesIn(DecoderCases()), CaseName);

}  // namespace
}  // namespace quadrelle
