#pragma once

#include <cstdint>
#include <string>

#include "app/graph/pipeline/filter_component.h"
#include "media/gst_handle.h"

namespace quadrelle {

// The stored reference of a preloaded filter: which GStreamer element it stands for.
// bfAviSplitter is the AVI demuxer (avidemux); bfAviDecompressor is automatic decoder
// selection (decodebin), which decodes every video codec the installed plugins know;
// bfNone stands for no filter.
enum TBaseFilter : std::uint8_t { bfNone, bfAviSplitter, bfAviDecompressor };

// A filter put into the graph in advance, so that rendering uses it rather than one of its
// own choosing. A changed BaseFilter takes effect at the next activation.
class TFilter final : public TFilterComponent {
 public:
  explicit TFilter(std::string name);
  ~TFilter();

  TBaseFilter BaseFilter() const { return baseFilter_; }
  void SetBaseFilter(TBaseFilter value) { baseFilter_ = value; }

  void NotifyFilter(TFilterOperation operation) override;
  GstElement* Element() const override { return element_.Get(); }
  TFilterRole Role() const override {
    return baseFilter_ == bfAviSplitter ? frSplitter : frVideoDecoder;
  }
  void ControlEvent(TControlEvent event, int param) override;

 private:
  std::string name_;
  TBaseFilter baseFilter_ = bfNone;
  TGstElementHandle element_;
};

}  // namespace quadrelle
