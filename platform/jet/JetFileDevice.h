#pragma once
// A file read as a device through the storage engine's file access
// (JetFileReader): for a file the user names that may be one this program
// holds open, such as the year file chosen where a backup is asked for. Its
// own descriptor of the file is the engine's to close, which keeps the
// program's locks on the file; a device of its own would let them go.
#include "platform/jet/OpenedFile.h"

#include <QIODevice>
#include <QString>

#include <memory>

class JetFileDevice : public QIODevice {
public:
    explicit JetFileDevice(const QString& path);
    ~JetFileDevice() override;

    // Reading only.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    QString m_path;
    std::unique_ptr<JetFileReader> m_reader;
    qint64 m_at = 0; // where the next read of the file begins
};
