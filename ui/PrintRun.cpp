#include "ui/PrintRun.h"

#include "ui/PrintDC.h"

namespace {

// Printing happens on the user interface's thread alone.
PrintRun* g_current = nullptr;

} // namespace

PrintRun::PrintRun()
{
    if (g_current == nullptr) {
        g_current = this;
        m_owner = true;
    }
}

PrintRun::~PrintRun()
{
    if (!m_owner) {
        return;
    }
    g_current = nullptr;
    if (m_document && m_document->IsDrawing()) {
        m_document->EndDoc();
    }
    m_document.reset();
    if (m_restorePrinter) {
        m_restorePrinter();
    }
}

PrintRun* PrintRun::Current()
{
    return g_current;
}

void PrintRun::Adopt(std::unique_ptr<PrintDC> document, std::function<void()> restorePrinter)
{
    m_document = std::move(document);
    m_restorePrinter = std::move(restorePrinter);
}
