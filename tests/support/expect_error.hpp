// EXPECT_ERROR(statement, kind, message): statement throws fracflow::Error of that kind, and
// its message matches: a string is the whole message, a gmock matcher (HasSubstr, StartsWith,
// AllOf(...)) a part of it. A statement that throws nothing, or throws anything else, fails
// with its text.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "io/error.hpp"

#define EXPECT_ERROR(statement, errorKind, message)                                         \
  do {                                                                                      \
    try {                                                                                   \
      statement;                                                                            \
      ADD_FAILURE() << "no error from: " #statement;                                        \
    } catch (const ::fracflow::Error& expectedError) {                                      \
      EXPECT_EQ(expectedError.kind(), errorKind) << "from: " #statement;                    \
      EXPECT_THAT(std::string(expectedError.what()), message) << "from: " #statement;       \
    } catch (const std::exception& otherError) {                                            \
      ADD_FAILURE() << "not a fracflow::Error from: " #statement ": " << otherError.what(); \
    }                                                                                       \
  } while (false)
