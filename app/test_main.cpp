/*
 * Registers the built-in functions, as main does, then runs every GoogleTest test.
 */
#include <gtest/gtest.h>

#include "app/function_table.h"

int main(int argc, char** argv) {
  morvik::use_builtin_functions();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
