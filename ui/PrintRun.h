#pragma once
// One print command that prints a window several times over (every account
// of a ledger, every voucher chosen): the first print of the run asks where
// to as any print does and opens the document; every later print adds its
// pages to that document without asking, so the run is one printed
// document, one file when printed to a file. The document ends, and the
// printer takes back what it held before, when the run ends. Each print
// is handed the run it belongs to (CPrintJobBase::Print): a run begun while
// another is under way is a run of its own, with its own document.
#include <functional>
#include <memory>

class PrintDC;

class PrintRun {
public:
    PrintRun();
    ~PrintRun();
    PrintRun(const PrintRun&) = delete;
    PrintRun& operator=(const PrintRun&) = delete;

    // The document the run's first print opened; nullptr before it.
    PrintDC* Document() const { return m_document.get(); }
    // The first print hands over its open document and what puts the
    // printer back as it was.
    void Adopt(std::unique_ptr<PrintDC> document, std::function<void()> restorePrinter);
    // A print of the run was refused or failed: the run prints nothing more
    // and asks nothing more.
    void Stop() { m_stopped = true; }
    bool Stopped() const { return m_stopped; }

private:
    bool m_stopped = false;
    std::unique_ptr<PrintDC> m_document;
    std::function<void()> m_restorePrinter;
};
