#include "tests/platform/render/render_test_support.h"

// Registered before main runs, so every test of this program sees SDL on the dummy driver.
static ::testing::Environment* const kDummyVideo =
    ::testing::AddGlobalTestEnvironment(new ah::rendertest::DummyVideo);
