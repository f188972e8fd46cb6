#pragma once

// The bytes of the file at `path`, none when it cannot be read: what a test
// compares to see that a program left a file as it was, or wrote what it
// should.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kivo::testing {

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace kivo::testing
