/*
 * Checks how a GStreamer error domain and code become one 32-bit value, and how an exception
 * appends that value to its message. The table compares numbers alone; the last test builds
 * exceptions from a GError and from plain text.
 */
#include "app/graph/errors/graph_error_codes.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <ostream>

#include "app/graph/errors/direct_show_exception.h"

namespace quadrelle {
namespace {

struct TCodeCase {
  // A function rather than a quark, because GLib assigns quark numbers at run time.
  GQuark (*Domain)();
  gint Code;
  std::uint32_t Expected;
};

GQuark OtherDomain() { return g_quark_from_static_string("quadrelle-test-error"); }

void PrintTo(const TCodeCase& value, std::ostream* stream) {
  *stream << g_quark_to_string(value.Domain()) << "_" << value.Code;
}

class GraphErrorCodeTest : public ::testing::TestWithParam<TCodeCase> {};

TEST_P(GraphErrorCodeTest, MapsDomainAndCodeToOneStableValue) {
  EXPECT_EQ(GraphErrorCode(GetParam().Domain(), GetParam().Code), GetParam().Expected);
}

// The third hex digit from the right tells the domain, the last two the code: a missing plugin is
// core code 12, giving 0x8004010C. The unlisted domain gets F, and 0x1234 keeps only its low byte,
// 0x34.
INSTANTIATE_TEST_SUITE_P(
    Table, GraphErrorCodeTest,
    ::testing::Values(TCodeCase{gst_core_error_quark, GST_CORE_ERROR_FAILED, 0x80040101},
                      TCodeCase{gst_core_error_quark, GST_CORE_ERROR_MISSING_PLUGIN, 0x8004010C},
                      TCodeCase{gst_library_error_quark, GST_LIBRARY_ERROR_INIT, 0x80040203},
                      TCodeCase{gst_resource_error_quark, GST_RESOURCE_ERROR_NOT_FOUND, 0x80040303},
                      TCodeCase{gst_resource_error_quark, GST_RESOURCE_ERROR_NOT_AUTHORIZED,
                                0x8004030F},
                      TCodeCase{gst_stream_error_quark, GST_STREAM_ERROR_WRONG_TYPE, 0x80040405},
                      TCodeCase{gst_stream_error_quark, GST_STREAM_ERROR_DEMUX, 0x80040409},
                      TCodeCase{OtherDomain, 0x1234, 0x80040F34}));

TEST(EDirectShowExceptionTest, MessageIsTheTextThenTheCodeInUpperCaseHexadecimal) {
  GError* error = g_error_new_literal(GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND,
                                      "No decoder available.");
  const EDirectShowException exception(*error);
  // Freed before the checks, so the exception must hold its own text.
  g_error_free(error);
  EXPECT_STREQ(exception.what(), "No decoder available. ($80040406).");
  EXPECT_EQ(exception.Code(), 0x80040406u);

  const EDirectShowException preroll("Not ready", kGraphPrerollTimeout);
  EXPECT_EQ(preroll.Message(), "Not ready ($80040502).");
}

}  // namespace
}  // namespace quadrelle
