#ifndef PIROLDA_TESTS_GUI_TEST_SUPPORT_H
#define PIROLDA_TESTS_GUI_TEST_SUPPORT_H

#include <wx/image.h>
#include <wx/string.h>

#include <functional>
#include <string>

// Runs the event loop for the given time.
void PumpEvents(long milliseconds);

// Runs the event loop until done() holds or timeoutMs passes; returns done().
bool PumpUntil(const std::function<bool()>& done, long timeoutMs);

// The whole X screen as the display server shows it.
wxImage GrabScreen();

// Saves a screenshot under the build's screenshots/ folder; returns its path.
std::string SaveScreenshot(const std::string& name);

// A file under the source tree (PIROLDA_SOURCE_DIR).
std::string SourcePath(const std::string& relative);

#endif
