/*
 * Chooses an output's size and pixel aspect ratio so that the picture keeps its displayed shape.
 * All the arithmetic rests on one relation: width / height * pixel ratio = display aspect. An open
 * pixel ratio is tried first, against sizes near the input's; if no allowed ratio fits and a size
 * is still open, the ratio is settled and the sizes are worked out from it. Candidates are tested
 * on copies of the structure, and the output itself is written only once a value is chosen.
 */
#include "gst/output_size_fixation.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quadrelle {

namespace {

constexpr const char* ParField = "pixel-aspect-ratio";

struct TFraction {
  gint Numerator;
  gint Denominator;
  bool operator==(const TFraction&) const = default;
};

struct TStructureFree {
  void operator()(GstStructure* structure) const { gst_structure_free(structure); }
};
using TStructureOwner = std::unique_ptr<GstStructure, TStructureFree>;

TFraction FractionOr(const GstStructure* structure, const char* field, TFraction fallback) {
  const GValue* value = gst_structure_get_value(structure, field);
  // A range or list of fractions is not a single value, so it yields the fallback just as a
  // missing field does.
  if (value == nullptr || !GST_VALUE_HOLDS_FRACTION(value)) return fallback;
  return {gst_value_get_fraction_numerator(value), gst_value_get_fraction_denominator(value)};
}

// a/b * c/d, or a/b alone should the product overflow.
TFraction Multiply(TFraction a, TFraction b) {
  TFraction product;
  if (!gst_util_fraction_multiply(a.Numerator, a.Denominator, b.Numerator, b.Denominator,
                                  &product.Numerator, &product.Denominator))
    return a;
  return product;
}

// value * ratio, rounded, at least 1.
gint Scale(gint value, TFraction ratio) {
  const auto scaled = static_cast<gint>(gst_util_uint64_scale_int_round(
      static_cast<guint64>(value), ratio.Numerator, ratio.Denominator));
  return scaled > 0 ? scaled : 1;
}

// What the field would become if fixed nearest to target, leaving the structure as it is.
gint NearestAllowed(const GstStructure* structure, const char* field, gint target) {
  // Fixing a field overwrites its range, so it is done on a throwaway copy. With a height range of
  // 1 to 720, a target of 1080 gives 720. A missing field gives back the target.
  const TStructureOwner probe(gst_structure_copy(structure));
  gst_structure_fixate_field_nearest_int(probe.get(), field, target);
  gint value = target;
  gst_structure_get_int(probe.get(), field, &value);
  return value;
}

TFraction NearestAllowed(const GstStructure* structure, const char* field, TFraction target) {
  const TStructureOwner probe(gst_structure_copy(structure));
  gst_structure_fixate_field_nearest_fraction(probe.get(), field, target.Numerator,
                                              target.Denominator);
  return FractionOr(probe.get(), field, target);
}

void SetSize(GstStructure* output, gint width, gint height) {
  gst_structure_set(output, "width", G_TYPE_INT, width, "height", G_TYPE_INT, height, nullptr);
}

// Width and height for a fixed output pixel aspect ratio; widthPerHeight is the input's display
// aspect divided by it.
void FixateSizeForPar(GstStructure* output, TFraction widthPerHeight, gint inWidth, gint inHeight) {
  // The inverse ratio, for going from a width to a height.
  const TFraction heightPerWidth{widthPerHeight.Denominator, widthPerHeight.Numerator};
  gint width = 0;
  gint height = 0;
  const bool widthFixed = gst_structure_get_int(output, "width", &width);
  const bool heightFixed = gst_structure_get_int(output, "height", &height);
  // One fixed size determines the other: for 16/9 and a height of 480, the width aimed at is 480 *
  // 16 / 9 = 853, and the nearest allowed one is taken.
  if (heightFixed) {
    gst_structure_fixate_field_nearest_int(output, "width", Scale(height, widthPerHeight));
    return;
  }
  if (widthFixed) {
    gst_structure_fixate_field_nearest_int(output, "height", Scale(width, heightPerWidth));
    return;
  }
  // The input's height first: it keeps interlaced lines apart.
  const gint keptHeight = NearestAllowed(output, "height", inHeight);
  const gint wantedWidth = Scale(keptHeight, widthPerHeight);
  const gint widthForKeptHeight = NearestAllowed(output, "width", wantedWidth);
  if (widthForKeptHeight == wantedWidth) return SetSize(output, wantedWidth, keptHeight);
  // Then the input's width. From 1920x1080 into widths up to 1280 and heights up to 1080, the kept
  // height 1080 wants a width of 1920 and gets 1280; the kept width 1280 wants a height of 720,
  // which is allowed, so the output is 1280x720.
  const gint keptWidth = NearestAllowed(output, "width", inWidth);
  const gint wantedHeight = Scale(keptWidth, heightPerWidth);
  const gint heightForKeptWidth = NearestAllowed(output, "height", wantedHeight);
  if (heightForKeptWidth == wantedHeight) return SetSize(output, keptWidth, wantedHeight);
  // Neither keeps the aspect: the pair that strays least from it.
  if (std::int64_t{heightForKeptWidth} * std::abs(heightForKeptWidth - wantedHeight) <
      std::int64_t{std::abs(widthForKeptHeight - wantedWidth)} * keptHeight)
    return SetSize(output, keptWidth, heightForKeptWidth);
  // A tie ends here too, which favours the pair built on the input's height.
  SetSize(output, widthForKeptHeight, keptHeight);
}

}  // namespace

void FixateOutputSize(const GstStructure* input, GstStructure* output) {
  gint inWidth = 1;
  gint inHeight = 1;
  gst_structure_get_int(input, "width", &inWidth);
  gst_structure_get_int(input, "height", &inHeight);
  // 720x576 with pixels of 16/15 gives 5/4 * 16/15 = 4/3. An input without a pixel ratio counts as
  // 1/1.
  const TFraction inputDisplayAspect =
      Multiply({inWidth, inHeight}, FractionOr(input, ParField, {1, 1}));

  if (!gst_structure_has_field(output, ParField))
    gst_structure_set(output, ParField, GST_TYPE_FRACTION, 1, 1, nullptr);
  gint width = 0;
  gint height = 0;
  const bool widthFixed = gst_structure_get_int(output, "width", &width);
  const bool heightFixed = gst_structure_get_int(output, "height", &height);

  if (!gst_value_is_fixed(gst_structure_get_value(output, ParField))) {
    // Sizes first, the input's where open; the pixel aspect ratio then follows the display aspect.
    if (!widthFixed) width = NearestAllowed(output, "width", inWidth);
    if (!heightFixed) height = NearestAllowed(output, "height", inHeight);
    // The relation solved for the pixel ratio: a 4/3 picture in 640x360 needs 4/3 * 360/640 = 3/4.
    const TFraction wanted = Multiply(inputDisplayAspect, {height, width});
    const TFraction par = NearestAllowed(output, ParField, wanted);
    gst_structure_set(output, ParField, GST_TYPE_FRACTION, par.Numerator, par.Denominator, nullptr);
    // With an inexact ratio and a size still open, control goes on below. The width and height
    // guessed above were never stored, so the open fields can still be chosen to make up for the
    // ratio.
    if (par == wanted || (widthFixed && heightFixed)) return SetSize(output, width, height);
  }
  if (widthFixed && heightFixed) return;
  const TFraction par = FractionOr(output, ParField, {1, 1});
  // Dividing by the pixel ratio gives the shape in pixels: 4/3 over 16/15 is 5/4, so a height of
  // 576 calls for a width of 720.
  FixateSizeForPar(output, Multiply(inputDisplayAspect, {par.Denominator, par.Numerator}), inWidth,
                   inHeight);
}

}  // namespace quadrelle
