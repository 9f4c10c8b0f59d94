// A test with a temporary directory in which it runs tocsinet-db.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "tools/support/tool_runner.h"

class ToolTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return dir_.File(name); }
    ToolResult Run(const std::vector<std::string>& args) const {
        return RunTool(dir_.Path(), args);
    }

    TempDir dir_;
};

// Expects a successful run; shows the tool's error text otherwise.
#define EXPECT_RUNS(result) EXPECT_EQ((result).status, 0) << (result).err
