#ifndef PIROLDA_TESTS_TOOLKIT_ENVIRONMENT_H
#define PIROLDA_TESTS_TOOLKIT_ENVIRONMENT_H

// For test programs without a wx application: the toolkit and its image readers, set up
// once for the whole program.
#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/init.h>

class ToolkitEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        init = new wxInitializer;
        wxInitAllImageHandlers();
    }
    void TearDown() override { delete init; }

private:
    wxInitializer* init = nullptr;
};

#endif
