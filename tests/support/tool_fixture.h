#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "shell/tool.h"
#include "tests/support/fake_port.h"
#include "tests/support/fake_services.h"

// A fresh tool over a fake port and fake services, as a test's starting point.
class ToolTest : public ::testing::Test {
 protected:
  FakePort port;
  FakeServices services;
  Tool t{port, services};

  static std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> out;
    for (int v : values) out.push_back(static_cast<uint8_t>(v));
    return out;
  }
};
