#pragma once

#include <gst/gst.h>

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "app/graph/pipeline/gst_elements.h"
#include "media/gst_handle.h"
#include "media/gst_signal_connection.h"

namespace quadrelle {

// The elements a rendered file runs through. A role left null is filled by a plain element of
// its kind (the splitter avidemux, the video decoder decodebin, the renderer a synchronised
// fakesink); without a frame tap the decoder feeds the renderer directly.
struct TRenderElements {
  GstElement* Splitter = nullptr;
  GstElement* VideoDecoder = nullptr;
  GstElement* FrameTap = nullptr;
  GstElement* VideoRenderer = nullptr;
};

// One file rendered into the graph: file -> splitter; the splitter's first video stream ->
// queue -> video decoder -> frame tap -> renderer; its first audio stream -> queue ->
// decodebin -> audioconvert -> audioresample -> autoaudiosink, made when the stream appears.
// Other streams stay unlinked. The queues let one stream wait in its sink for the graph to
// play while the splitter's single thread goes on feeding the other.
//
// The splitter finds its streams on its streaming thread, so the linking happens there, and
// again each time the graph starts from stopped (the splitter then offers its streams anew).
// A file without video takes the video path (decoder, frame tap, renderer) out of the graph,
// because those elements would wait for a first picture that never comes, and the graph would
// never become ready to play; the owner puts them back when it clears the graph.
//
// A stream that no installed decoder can decode is set aside unlinked, as if the movie did not
// have it, so that the rest plays: the sound alone, or the video without sound. Each such
// stream is named on standard error with the decoder it needs. A movie none of whose streams
// can be decoded is refused with an error that names the decoders.
//
// Every element the session adds belongs to the pipeline; the owner removes them. Destroy the
// session only once the pipeline is stopped (READY or NULL), when no callback can run.
enum TMediaKind : std::uint8_t { mkOther, mkVideo, mkAudio };

class TRenderSession {
 public:
  // location: the file name as the file system spells it; it only ever becomes a property.
  TRenderSession(GstElement* pipeline, const char* location, const TRenderElements& elements);
  TRenderSession(const TRenderSession&) = delete;
  TRenderSession& operator=(const TRenderSession&) = delete;
  ~TRenderSession();

  GstElement* VideoRenderer() const { return renderer_.Get(); }
  // Full volume on the sound output, where it has a volume of its own. Call once prerolled.
  void SetFullVolume();

 private:
  static void SplitterPadAdded(GstElement* splitter, GstPad* pad, gpointer self);
  static void SplitterNoMorePads(GstElement* splitter, gpointer self);

  GstElement* AddElement(const TElementKind& kind);
  GstElement* AddStandIn(GstElement* element, const TElementKind& kind);
  void LinkVideoStream(GstPad* pad);
  void LinkAudioStream(GstPad* pad);
  void TakeOutVideoPath();
  void SetAside(TMediaKind kind, const GstCaps* caps);
  TGstElementHandle Read(const TGstElementHandle& member);
  // Makes, adds and links elements one after the other; empty (and an error posted) on failure.
  std::vector<TGstElementHandle> AddChain(std::initializer_list<TElementKind> kinds);
  void StartChain(const std::vector<TGstElementHandle>& chain);
  // The chain followed by the video decoder, the frame tap and the renderer.
  std::vector<TGstElementHandle> VideoPathFrom(std::vector<TGstElementHandle> head) const;

  TGstElementHandle pipeline_;
  TGstElementHandle splitter_;
  TGstElementHandle videoDecoder_;
  TGstElementHandle frameTap_;
  TGstElementHandle renderer_;
  TGstElementHandle videoHead_;

  // Guards what the splitter's streaming thread sets; the window thread reads it only after
  // preroll.
  std::mutex lock_;
  TGstElementHandle videoQueue_;
  TGstElementHandle audioQueue_;
  TGstElementHandle audioSink_;
  struct TSetAsideStream {
    bool Video;
    std::string MissingDecoder;
  };
  std::vector<TSetAsideStream> setAside_;
  std::vector<TSignalConnection> connections_;
};

}  // namespace quadrelle
