#include "core/sorted_object_list.h"

#include <gtest/gtest.h>

TEST(Placeholder, Builds) { SUCCEED(); }
