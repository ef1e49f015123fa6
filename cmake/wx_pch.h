// Precompiled toolkit headers shared by every target: they dominate the compile time.
#include <wx/wx.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/dcmemory.h>
#include <wx/mstream.h>
#include <wx/thread.h>
#include <wx/stopwatch.h>
#include <wx/uiaction.h>
