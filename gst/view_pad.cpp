/*
 * Defines the pad type behind each view, which carries a C++ TView through a plain pointer. The
 * TView is created with the pad and deleted in its finalize, so a reference from ViewOf is good
 * only while the pad is held. Property access is forwarded to the view's fit properties.
 */
#include "gst/view_pad.h"

#include <utility>

struct _QuadrelleViewPad {
  GstPad parent;
  quadrelle::TView* view;
};

G_DEFINE_TYPE(QuadrelleViewPad, quadrelle_view_pad, GST_TYPE_PAD)

namespace quadrelle {

namespace {

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  if (!ViewOf(GST_PAD(object)).Properties.Set(id, value))
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  if (!ViewOf(GST_PAD(object)).Properties.Get(id, value))
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
}

void Finalize(GObject* object) {
  TView* view = QUADRELLE_VIEW_PAD(object)->view;
  // Deleting the view would only drop the reference to the pool, so it is deactivated first.
  view->UsePool({});
  delete view;
  G_OBJECT_CLASS(quadrelle_view_pad_parent_class)->finalize(object);
}

}  // namespace

void TView::UsePool(TGstBufferPoolHandle pool) {
  // Buffers still downstream stay valid; an inactive pool frees its memory once they have come
  // back. An empty handle just leaves the view without a pool.
  if (Pool) gst_buffer_pool_set_active(Pool.Get(), FALSE);
  Pool = std::move(pool);
}

TView& ViewOf(GstPad* pad) { return *QUADRELLE_VIEW_PAD(pad)->view; }

}  // namespace quadrelle

static void quadrelle_view_pad_class_init(QuadrelleViewPadClass* klass) {
  GObjectClass* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = quadrelle::SetProperty;
  objectClass->get_property = quadrelle::GetProperty;
  objectClass->finalize = quadrelle::Finalize;
  // GObject rejects a writable property on a class without set_property, so the handlers are
  // assigned before this.
  quadrelle::TFitProperties::Install(objectClass);
}

static void quadrelle_view_pad_init(QuadrelleViewPad* self) { self->view = new quadrelle::TView; }
