/*
 * Answers size questions and message boxes without a user, and keeps what was asked or shown for
 * the tests to check.
 */
#include "sitewizard/tests/SiteTestSupport.h"

#include "sitewizard/DoravelDlg.h"

namespace {

int g_width = 0;
int g_height = 0;

} // namespace

void DimensionsAnswers::Reset(int width, int height)
{
    g_width = width;
    g_height = height;
    Asked().clear();
}

std::vector<DimensionsQuestion>& DimensionsAnswers::Asked()
{
    static std::vector<DimensionsQuestion> asked;
    return asked;
}

void AskVideoDimensions(HWND owner, const char* videoPath, int* width, int* height)
{
    // Recorded before the answers overwrite the presets. An answer of zero or less leaves the
    // preset as it is.
    DimensionsAnswers::Asked().push_back({ videoPath, *width, *height });
    if (g_width > 0)
        *width = g_width;
    if (g_height > 0)
        *height = g_height;
}

MessageCollector::MessageCollector()
    : m_responder(new ScopedMessageBoxResponder([this](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        m_boxes.push_back({ text, caption, type });
        return IDOK;
    }))
{
}

MessageCollector::~MessageCollector()
{
    delete m_responder;
}
