#include <gtest/gtest.h>

#include "app/function_table.h"

int main(int argc, char** argv) {
  morvik::use_functions(morvik::function_table, morvik::function_count);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
