/*
 * Exposes the element's source pads as child objects by position in its pad list, not by pad
 * number: a lone src_5 is child 0. GstChildProxy's default lookup by name walks these same two
 * functions.
 */
#include "gst/views_child_proxy.h"

#include <gst/gst.h>

namespace quadrelle {

namespace {

GObject* ChildByIndex(GstChildProxy* proxy, guint index) {
  GstElement* element = GST_ELEMENT(proxy);
  GST_OBJECT_LOCK(element);
  auto* child = static_cast<GObject*>(g_list_nth_data(element->srcpads, index));
  // The caller owns the returned reference; taking it under the object lock keeps the pad from
  // vanishing between lookup and use. An index past the end gives null.
  if (child != nullptr) gst_object_ref(child);
  GST_OBJECT_UNLOCK(element);
  return child;
}

guint ChildrenCount(GstChildProxy* proxy) {
  GstElement* element = GST_ELEMENT(proxy);
  GST_OBJECT_LOCK(element);
  const guint count = element->numsrcpads;
  GST_OBJECT_UNLOCK(element);
  return count;
}

}  // namespace

void InitViewsChildProxy(gpointer iface, gpointer) {
  auto* proxy = static_cast<GstChildProxyInterface*>(iface);
  proxy->get_child_by_index = ChildByIndex;
  proxy->get_children_count = ChildrenCount;
}

}  // namespace quadrelle
