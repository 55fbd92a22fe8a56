/*
 * Holds the document a run adopts and closes it when the run is destroyed.
 */
#include "ui/PrintRun.h"

#include "ui/PrintDC.h"

PrintRun::PrintRun() = default;

PrintRun::~PrintRun()
{
    if (m_document && m_document->IsDrawing()) {
        m_document->EndDoc();
    }
    // Released before the callback runs, so the run's document is gone when the printer is
    // restored.
    m_document.reset();
    if (m_restorePrinter) {
        m_restorePrinter();
    }
}

void PrintRun::Adopt(std::unique_ptr<PrintDC> document, std::function<void()> restorePrinter)
{
    m_document = std::move(document);
    m_restorePrinter = std::move(restorePrinter);
}
