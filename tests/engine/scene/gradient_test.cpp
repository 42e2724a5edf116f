/*
 * Checks that a gradient interpolates its colour keys and its alpha keys on separate time lines.
 */
#include "engine/scene/gradient.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(GradientTest, EvaluatesColourAndAlphaKeysApart) {
  // The blue key at 1 comes before the green key at 0 on purpose, so the gradient has to sort
  // them.
  const Gradient g({{Color{1, 0, 0, 1}, 0.5f}, {Color{0, 0, 1, 1}, 1}, {Color{0, 1, 0, 1}, 0}},
                   {{0.2f, 0}, {1, 0.5f}});
  struct Case {
    float t;
    Color expected;
  };
  // At 0.25 colour is halfway from green to red and alpha halfway from 0.2 to 1, giving 0.6; times
  // outside the keys take the end values.
  const Case cases[] = {
      {-1, {0, 1, 0, 0.2f}},    {0, {0, 1, 0, 0.2f}},     {0.25f, {0.5f, 0.5f, 0, 0.6f}},
      {0.5f, {1, 0, 0, 1}},     {0.75f, {0.5f, 0, 0.5f, 1}}, {1, {0, 0, 1, 1}}, {2, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const Color got = g.Evaluate(c.t);
    EXPECT_NEAR(got.r, c.expected.r, 1e-5f) << c.t;
    EXPECT_NEAR(got.g, c.expected.g, 1e-5f) << c.t;
    EXPECT_NEAR(got.b, c.expected.b, 1e-5f) << c.t;
    EXPECT_NEAR(got.a, c.expected.a, 1e-5f) << c.t;
  }
  EXPECT_EQ(g.colorKeys().front().time, 0);  // kept sorted
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::white);
}

}  // namespace
}  // namespace engine
