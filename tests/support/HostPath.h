#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// The peers the tests use (the SMTP test server, ImageMagick, poppler) are Linux programs,
// also when the tests are Windows programs under Wine: they get every path as Linux names it.
// Wine's kernel32 knows the Linux name of each of its paths; elsewhere a path stays as it is.
inline QString HostPath(const QString &path)
{
#ifdef Q_OS_WIN
    using ToUnix = char *(__cdecl *)(const wchar_t *);
    static const auto toUnix = reinterpret_cast<ToUnix>(reinterpret_cast<void *>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!toUnix)
        return path;
    const std::wstring native = QDir::toNativeSeparators(path).toStdWString();
    char *unix = toUnix(native.c_str());
    if (!unix)
        return path;
    const QString name = QString::fromUtf8(unix);
    HeapFree(GetProcessHeap(), 0, unix);
    return name;
#else
    return path;
#endif
}

// The arguments of a peer with every absolute Windows path ("C:/...", "C:\...") in Linux names.
inline QStringList HostArguments(const QStringList &arguments)
{
#ifdef Q_OS_WIN
    static const QRegularExpression windowsPath(QStringLiteral("^[A-Za-z]:[/\\\\]"));
    QStringList mapped;
    for (const QString &argument : arguments)
        mapped.append(windowsPath.match(argument).hasMatch() ? HostPath(argument) : argument);
    return mapped;
#else
    return arguments;
#endif
}
