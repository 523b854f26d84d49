#pragma once

#include <gst/gst.h>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "app/gst_handle.h"
#include "app/gst_signal_connection.h"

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
// play while the splitter's single thread goes on feeding the other. The splitter finds its streams on its streaming thread, so the linking happens
// there; a file without video ends the video path at once, so that the renderer does not
// wait for a picture that will never come.
//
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
  // Full volume on the sound output, where it has a volume of its own. Call once prerolled.
  void SetFullVolume();

 private:
  static void SplitterPadAdded(GstElement* splitter, GstPad* pad, gpointer self);
  static void SplitterNoMorePads(GstElement* splitter, gpointer self);
  static void VideoDecoderPadAdded(GstElement* decoder, GstPad* pad, gpointer self);
  static void AudioDecoderPadAdded(GstElement* decoder, GstPad* pad, gpointer self);

  struct TEndOfStreamRequest;
  static void SendEndOfStream(GstElement* videoHead, gpointer request);
  static void FreeEndOfStreamRequest(gpointer request);

  GstElement* AddStandIn(GstElement* element, const char* factory);
  void LinkVideoStream(GstPad* pad);
  void BuildAudioPath(GstPad* pad);
  // Makes, adds and links elements one after the other; empty (and an error posted) on failure.
  std::vector<TGstElementHandle> AddChain(std::initializer_list<const char*> factories);
  void StartChain(const std::vector<TGstElementHandle>& chain);
  void EndVideoPath();
  void LinkPads(GstPad* source, GstElement* sink);
  void PostError(GQuark domain, gint code, const std::string& text);

  TGstElementHandle pipeline_;
  TGstElementHandle splitter_;
  TGstElementHandle videoDecoder_;
  TGstElementHandle videoHead_;
  TGstElementHandle renderer_;

  // Guards what the streaming threads change; the window thread reads it only after preroll.
  std::mutex lock_;
  bool videoLinked_ = false;
  bool audioLinked_ = false;
  TGstElementHandle audioConvert_;
  TGstElementHandle audioSink_;
  std::vector<TSignalConnection> connections_;
  std::shared_ptr<TEndOfStreamRequest> endOfStream_;
};

}  // namespace quadrelle
