/*
 * Gets buffer pools ready for use, either one created here or one that the downstream peer
 * proposes in an allocation query. Both kinds go through the same configure-then-activate step. A
 * proposed pool that fails it is dropped for one created here, so callers get an empty handle only
 * when that fails too.
 */
#include "gst/buffer_pools.h"

#include <gst/video/gstvideometa.h>
#include <gst/video/gstvideopool.h>

#include <algorithm>

namespace quadrelle {

namespace {

// Configures and starts the pool; false if it takes neither the configuration nor one it
// proposes instead.
bool StartPool(GstBufferPool* pool, GstCaps* caps, guint size, guint min, guint max,
               bool videoMeta) {
  GstStructure* config = gst_buffer_pool_get_config(pool);
  gst_buffer_pool_config_set_params(config, caps, size, min, max);
  if (videoMeta) gst_buffer_pool_config_add_option(config, GST_BUFFER_POOL_OPTION_VIDEO_META);
  // The pool takes the config over even when it refuses it, so the retry has to fetch a fresh one,
  // which may hold adjusted values. Validation accepts those only if they still suit the caps,
  // size and counts asked for.
  if (!gst_buffer_pool_set_config(pool, config)) {
    config = gst_buffer_pool_get_config(pool);
    if (!gst_buffer_pool_config_validate_params(config, caps, size, min, max) ||
        !gst_buffer_pool_set_config(pool, config))
      return false;
  }
  return gst_buffer_pool_set_active(pool, TRUE);
}

}  // namespace

TGstBufferPoolHandle OwnPool(GstCaps* caps, const GstVideoInfo& info) {
  TGstBufferPoolHandle pool(gst_video_buffer_pool_new(), rmHasRef);
  // A minimum of 0 preallocates nothing and a maximum of 0 sets no limit.
  if (!StartPool(pool.Get(), caps, static_cast<guint>(GST_VIDEO_INFO_SIZE(&info)), 0, 0, false))
    return {};
  return pool;
}

TGstBufferPoolHandle DownstreamPool(GstPad* pad, GstCaps* caps, const GstVideoInfo& info) {
  GstQuery* query = gst_query_new_allocation(caps, TRUE);
  GstBufferPool* offered = nullptr;
  guint size = 0;
  guint min = 0;
  guint max = 0;
  // The peer may leave the query unanswered or list no pool; offered then stays null and the last
  // line supplies a pool.
  if (gst_pad_peer_query(pad, query) && gst_query_get_n_allocation_pools(query) > 0)
    gst_query_parse_nth_allocation_pool(query, 0, &offered, &size, &min, &max);
  const bool videoMeta = gst_query_find_allocation_meta(query, GST_VIDEO_META_API_TYPE, nullptr);
  gst_query_unref(query);
  const TGstBufferPoolHandle pool(offered, rmHasRef);
  // Downstream may ask for more bytes than a frame needs, but never gets fewer.
  size = std::max(size, static_cast<guint>(GST_VIDEO_INFO_SIZE(&info)));
  if (pool && StartPool(pool.Get(), caps, size, min, max, videoMeta)) return pool;
  return OwnPool(caps, info);
}

}  // namespace quadrelle
