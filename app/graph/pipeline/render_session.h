#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/graph/pipeline/gst_elements.h"
#include "media/gst_handle.h"
#include "media/gst_signal_connection.h"
#include "media/pad_probe.h"

namespace quadrelle {

// The elements a rendered file runs through. A role left null is filled by a plain element of
// its kind (the splitter avidemux, the video decoder decodebin, the renderer a synchronised
// fakesink); without a frame tap the decoder feeds the renderer directly. A graph that only
// tries whether a movie plays sends the sound to a fakesink, and leaves the naming of the
// streams set aside to the graph that plays it.
struct TRenderElements {
  GstElement* Splitter = nullptr;
  GstElement* VideoDecoder = nullptr;
  GstElement* FrameTap = nullptr;
  GstElement* VideoRenderer = nullptr;
  bool Trial = false;
};

enum TMediaKind : std::uint8_t { mkOther, mkVideo, mkAudio };

// One file rendered into the graph: file -> splitter; each of the splitter's streams -> queue
// -> a decoder of its own -> the output of its kind: frame tap -> renderer for the video,
// audioconvert -> audioresample -> volume -> sound sink for the sound. The queues let one
// stream wait in its sink for the graph to play while the splitter's single thread goes on
// feeding the other, and let the splitter read on past a part whose pictures still play.
//
// Streams come in groups, each ended by the splitter's no-more-pads: the movie's streams at the
// start, and those that replace them where a chained or joined movie changes (the splitter then
// adds the new streams and removes the old ones). Within a group the first stream of each kind
// that decodes plays; the others (other languages, other angles) are decoded and dropped, so
// that one of them plays where the first cannot be decoded. Across groups the streams of a kind
// play one after the other, in the
// order the splitter offers them: a later one, once decoded, is held at its decoder's output
// until the one before it has played to its end, whose end is then dropped, so that the output
// does not end where the next stream begins. A kind that a later group lacks keeps its old
// stream to its end: a movie whose video ends while the sound goes on keeps its last picture on
// show, as at the end of any movie, rather than going black for a while the user cannot tell
// from a fault. A seek after the end sets the last stream going again.
//
// Each stream's decoder is GStreamer's automatic decoder selection, which tries the installed
// decoders that take the stream in the order of their rank; the first video stream's decoder is
// the graph's video decoder. A stream that none of them can decode is set aside, as if the movie
// did not have it, so that the rest plays: its output leaves the graph when no other stream
// feeds it, because its sink would wait for ever for a first picture or sound, and it comes
// back with the next stream of its kind. Each stream set aside is named on standard error. A
// movie none of whose streams can be decoded is refused with an error that names the decoders.
//
// The splitter finds its streams on its streaming thread, so the linking happens there, and
// again each time the graph starts from stopped (the splitter then offers its streams anew).
// Every element the session adds belongs to the pipeline; the owner removes them. Destroy the
// session only once the pipeline is stopped (READY or NULL), when no callback can run.
class TRenderSession {
 public:
  // location: the file name as the file system spells it; it only ever becomes a property.
  TRenderSession(GstElement* pipeline, const char* location, const TRenderElements& elements);
  TRenderSession(const TRenderSession&) = delete;
  TRenderSession& operator=(const TRenderSession&) = delete;
  ~TRenderSession();

  GstElement* VideoRenderer() const { return renderer_.Get(); }
  // The graph has stopped (READY): the splitter offers its streams anew when it starts again,
  // so the streams of this run and their elements go. Call on the window thread.
  void ForgetStreams();
  // Full volume on the sound output, where it has a volume of its own. Call once prerolled.
  void SetFullVolume();
  // The level (0 silent, 1 as recorded) and muting of the sound, now and for a sound stream
  // linked later; any thread.
  void SetVolume(double level, bool muted);

 private:
  // A stream waits for its decoder's output, then for the streams of its kind before it to
  // end, plays, and ends; or it is set aside.
  enum class TStreamState : std::uint8_t { Decoding, Waiting, Playing, Ended, SetAside };
  struct TStream {
    TRenderSession* Session;
    TMediaKind Kind;
    // The decoder whose output the stream is, for finding the stream from its signals.
    GstElement* Decoder;
    // Counted per kind from 1 in the order the splitter offers the streams.
    std::uint32_t Generation;
    // The group the stream came in; streams of one kind in one group are alternatives (other
    // languages, other angles), of which one plays.
    std::uint32_t Group;
    bool Played = false;
    TStreamState State = TStreamState::Decoding;
    bool PictureSeen = false;
    // The decoded output, once the decoder has found one, and the probes on it: the gate that
    // drops what comes after the stream lost its output, and the block that holds a stream
    // back while the one before it still plays.
    TGstPadHandle Decoded;
    TPadProbe Gate;
    TPadProbe Block;
    // On the undecoded output of a stream set aside: what comes out is taken and dropped, so
    // that the stream does not stop the splitter for want of a consumer.
    TPadProbe Sink;
    // What the session added for the stream alone: its queue, and its decoder unless that is
    // the graph's video decoder.
    std::vector<TGstElementHandle> Elements;
    std::vector<TSignalConnection> Connections;
  };
  // The elements that take one kind's decoded streams.
  struct TOutput {
    std::vector<TGstElementHandle> Elements;
    bool InPipeline = false;
    // The stream last linked to it, which a seek after its end sets going again.
    TStream* Linked = nullptr;
  };

  static void SplitterPadAdded(GstElement* splitter, GstPad* pad, gpointer self);
  static void SplitterNoMorePads(GstElement* splitter, gpointer self);
  static void StreamDecoded(GstElement* decoder, GstPad* pad, gpointer self);
  static GstPadProbeReturn PassWhilePlaying(GstPad* pad, GstPadProbeInfo* info, gpointer stream);

  GstElement* AddElement(const TElementKind& kind);
  GstElement* AddStandIn(GstElement* element, const TElementKind& kind);
  void AddStream(GstPad* pad, TMediaKind kind);
  void ConnectOutput(TStream& stream, GstPad* decoded);
  void SetAside(TStream& stream, GstPad* undecoded, const GstCaps* caps);
  void RefuseIfNothingPlays();
  // Under the lock: whether a stream of the kind before this one has still to play or end, or
  // an alternative before it to be decoded.
  bool EarlierStreamUnfinished(const TStream& stream) const;
  bool LaterStreamComing(const TStream& stream) const;
  bool AlternativePlayed(const TStream& stream) const;
  // Under the lock: marks the stream playing and its alternatives ended; their blocks go into
  // `released`, to be let go of outside the lock.
  void StartPlaying(TStream& stream, std::vector<TPadProbe>& released);
  // Under the lock: the stream that plays next, once the one that played has ended or was set
  // aside, if it is waiting for its turn; it is marked playing.
  TStream* TakeNextWaiting(TMediaKind kind, std::vector<TPadProbe>& released);
  void HandOver(TStream& next);
  TOutput& OutputOf(TMediaKind kind) { return kind == mkVideo ? videoOutput_ : soundOutput_; }
  void PutBackOutput(TMediaKind kind);
  void TakeOutOutput(TMediaKind kind);
  void TakeOutUnusedVideoDecoder();
  // Under lock_.
  void ApplyVolume();
  // Makes, adds and links elements one after the other; empty (and an error posted) on failure.
  std::vector<TGstElementHandle> AddChain(std::initializer_list<TElementKind> kinds);
  // Adds the elements and links them one after the other; false (and an error posted) when two
  // do not link.
  bool AddLinked(const std::vector<TGstElementHandle>& chain);

  TGstElementHandle pipeline_;
  TGstElementHandle splitter_;
  TGstElementHandle videoDecoder_;
  TGstElementHandle renderer_;
  TGstElementHandle audioSink_;
  TGstElementHandle volume_;
  double volumeLevel_ = 1.0;
  bool muted_ = false;
  const bool trial_;

  // Guards what the streaming threads set and read. GStreamer is never called under it,
  // because GStreamer calls back into the session with its own locks held.
  std::mutex lock_;
  TOutput videoOutput_;
  TOutput soundOutput_;
  std::vector<std::unique_ptr<TStream>> streams_;
  std::vector<std::string> missingDecoders_;
  // The generation of the newest stream of each kind, counted from 1; 0 for none yet.
  std::uint32_t newestVideo_ = 0;
  std::uint32_t newestSound_ = 0;
  bool groupOpen_ = false;
  std::uint32_t group_ = 0;
  bool allPadsAdded_ = false;
  bool videoDecoderTaken_ = false;
  bool refused_ = false;
  std::vector<TSignalConnection> connections_;
};

}  // namespace quadrelle
