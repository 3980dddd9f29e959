#include <gtest/gtest.h>

#include "app/bodyguard/BodyguardProduct.h"

int main(int argc, char** argv) {
  // The tests run as the game does: its data folder, its installed tree and
  // the source tree's assets.
  Engine::ProductInfo::Set(App::BodyguardProduct());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
