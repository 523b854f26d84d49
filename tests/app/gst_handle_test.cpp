/*
 * Checks element handles, type-checked casts and scoped signal connections on real GStreamer
 * objects. The handle tests read the raw reference count through a plain pointer kept beside the
 * handles, which shows whether a step took, passed on or dropped a reference.
 */
#include "media/gst_handle.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <utility>

#include "media/gst_cast.h"
#include "media/gst_signal_connection.h"
#include "support/test_application.h"

namespace quadrelle {
namespace {

int RefCount(GstElement* element) { return static_cast<int>(GST_OBJECT_REFCOUNT_VALUE(element)); }

class GstHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::TestApplication(); }
};

TEST_F(GstHandleTest, AFloatingElementIsSunkSoTheHandleOwnsItsOnlyReference) {
  GstElement* made = gst_element_factory_make("identity", nullptr);
  ASSERT_TRUE(g_object_is_floating(made));
  // The factory returns a floating reference; rmHasRef sinks it without adding another, so the
  // count stays at 1.
  TGstElementHandle handle(made, rmHasRef);
  EXPECT_FALSE(g_object_is_floating(made));
  EXPECT_EQ(RefCount(made), 1);
}

TEST_F(GstHandleTest, AddingAReferenceAndCopyingKeepTheCountExact) {
  TGstElementHandle owner(gst_element_factory_make("identity", nullptr), rmHasRef);
  GstElement* element = owner.Get();
  {
    // rmNeedsRef adds a reference, since owner keeps its own: 1 becomes 2, and the copy makes 3.
    TGstElementHandle borrowed(element, rmNeedsRef);
    EXPECT_EQ(RefCount(element), 2);
    TGstElementHandle copy = borrowed;
    EXPECT_EQ(RefCount(element), 3);
    // Moving hands the reference over, leaving the source empty.
    TGstElementHandle moved = std::move(copy);
    EXPECT_EQ(RefCount(element), 3);
    EXPECT_FALSE(copy);
    moved = TGstElementHandle();
    EXPECT_EQ(RefCount(element), 2);
  }
  EXPECT_EQ(RefCount(element), 1);
  // Release gives up the reference without dropping it, so the caller must unref.
  GstElement* released = owner.Release();
  EXPECT_FALSE(owner);
  EXPECT_EQ(RefCount(released), 1);
  gst_object_unref(released);
}

TEST_F(GstHandleTest, CheckedCastAnswersNullForAnotherType) {
  TGstElementHandle identity(gst_element_factory_make("identity", nullptr), rmHasRef);
  TGstElementHandle bin(gst_bin_new(nullptr), rmHasRef);
  EXPECT_EQ(GstSafeCast<GstBin>(identity.Get()), nullptr);
  EXPECT_EQ(GstSafeCast<GstBin>(bin.Get()), reinterpret_cast<GstBin*>(bin.Get()));
  EXPECT_NE(GstSafeCast<GstElement>(bin.Get()), nullptr);
  EXPECT_EQ(GstSafeCast<GstVideoOverlay>(identity.Get()), nullptr);
  EXPECT_EQ(GstSafeCast<GstBin>(nullptr), nullptr);
}

void CountAddedElement(GstBin*, GstElement*, gpointer count) { ++*static_cast<int*>(count); }

TEST_F(GstHandleTest, AScopedConnectionIsCutWhenItGoes) {
  TGstElementHandle bin(gst_bin_new(nullptr), rmHasRef);
  int added = 0;
  {
    TSignalConnection connection(bin.Get(), "element-added", G_CALLBACK(CountAddedElement), &added);
    // The emptied source must not cut the signal; its new holder does so at the closing brace. The
    // first add counts, the second does not, leaving 1.
    TSignalConnection moved = std::move(connection);
    gst_bin_add(GstSafeCast<GstBin>(bin.Get()), gst_element_factory_make("identity", nullptr));
  }
  gst_bin_add(GstSafeCast<GstBin>(bin.Get()), gst_element_factory_make("identity", nullptr));
  EXPECT_EQ(added, 1);
}

}  // namespace
}  // namespace quadrelle
