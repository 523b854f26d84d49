#pragma once

#include <gst/gst.h>

#include <string>
#include <utility>
#include <vector>

namespace quadrelle::testing {

// Makes the decoders of one kind of stream unavailable to every decoder made while it lives,
// as if their plugins were not installed: automatic decoder selection passes over elements of
// rank none. The ranks are restored when it goes.
class TSwitchedOffDecoders {
 public:
  // caps: the stream's kind, for instance "audio/x-ac3".
  explicit TSwitchedOffDecoders(const std::string& caps);
  ~TSwitchedOffDecoders();
  TSwitchedOffDecoders(const TSwitchedOffDecoders&) = delete;
  TSwitchedOffDecoders& operator=(const TSwitchedOffDecoders&) = delete;

  std::size_t Count() const { return ranks_.size(); }

 private:
  std::vector<std::pair<GstPluginFeature*, guint>> ranks_;
};

}  // namespace quadrelle::testing
