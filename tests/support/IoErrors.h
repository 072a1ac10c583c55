// Read and write errors of the disk for a test: the library DRAVIK_IO_ERRORS_LIBRARY, loaded
// before the C library (LD_PRELOAD), makes a read or a write of a file whose path holds a given
// text fail with the system's "Input/output error". A program the test starts gets it through
// its environment (Environment()); the test's own process has it where ctest loaded it, which
// Loaded() tells, and sets the files while a ReadWriteErrors lives.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <cstdlib>
#include <dlfcn.h>

namespace dv::test {

inline bool IoErrorsLoaded() { return ::dlsym(RTLD_DEFAULT, "dravik_io_errors") != nullptr; }

// What fails: reads or writes of the files whose path holds `part`, from byte `from` on.
struct IoErrors {
    QString readsOf;
    QString writesOf;
    qint64 from = 0;

    // The environment of a program started with these failures.
    QProcessEnvironment Environment(QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const
    {
        env.insert("LD_PRELOAD", QStringLiteral(DRAVIK_IO_ERRORS_LIBRARY));
        env.insert("DRAVIK_READ_ERROR", readsOf);
        env.insert("DRAVIK_WRITE_ERROR", writesOf);
        env.insert("DRAVIK_ERROR_FROM", QString::number(from));
        return env;
    }
};

// The environment of a program that stops (SIGSTOP) at its first write of a file whose path
// holds `part`, to be found at that step by a test, which then goes on with it (SIGCONT).
inline QProcessEnvironment StopAtFirstWriteOf(const QString& part,
                                              QProcessEnvironment env = QProcessEnvironment::systemEnvironment())
{
    env.insert("LD_PRELOAD", QStringLiteral(DRAVIK_IO_ERRORS_LIBRARY));
    env.insert("DRAVIK_WRITE_STOP", part);
    return env;
}

// The failures in this process while the object lives (where the library is loaded).
class ReadWriteErrors {
public:
    explicit ReadWriteErrors(const IoErrors& e)
    {
        ::setenv("DRAVIK_READ_ERROR", e.readsOf.toLocal8Bit().constData(), 1);
        ::setenv("DRAVIK_WRITE_ERROR", e.writesOf.toLocal8Bit().constData(), 1);
        ::setenv("DRAVIK_ERROR_FROM", QByteArray::number(e.from).constData(), 1);
    }
    ~ReadWriteErrors()
    {
        ::unsetenv("DRAVIK_READ_ERROR");
        ::unsetenv("DRAVIK_WRITE_ERROR");
        ::unsetenv("DRAVIK_ERROR_FROM");
    }
    ReadWriteErrors(const ReadWriteErrors&) = delete;
    ReadWriteErrors& operator=(const ReadWriteErrors&) = delete;
};

}  // namespace dv::test
