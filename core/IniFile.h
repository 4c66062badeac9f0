#pragma once

#include <QString>
#include <QStringList>

// A settings file with the semantics of Windows profile files: section and key names match
// whatever their case; values lose surrounding blanks when read; writing a key replaces its
// line or adds it at the end of its section (a missing section is added at the end of the
// file); other sections, keys and comment lines stay as they were. The file is Windows-1250
// text (UTF-8 after a UTF-8 byte-order mark, which is skipped); it is written as
// Windows-1250 with CR LF through a temporary file, so a failed write leaves the old file
// whole.
class IniFile
{
public:
    // Reads `fileName`. A missing or unreadable file gives an empty profile; returns whether
    // the file could be read.
    bool load(const QString &fileName);

    bool hasKey(const QString &section, const QString &key) const;
    // The value of the key, or `defaultValue` when the section or key is missing.
    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    void writeString(const QString &section, const QString &key, const QString &value);

    // Writes the profile to `fileName`; on failure returns false and, when given, the reason.
    bool save(const QString &fileName, QString *errorText = nullptr) const;

    QStringList lines() const { return m_lines; }

private:
    int findSection(const QString &section) const; // line index of "[section]", or -1
    int findKey(int sectionLine, const QString &key) const;
    int sectionEnd(int sectionLine) const; // first line after the section's last entry

    QStringList m_lines;
};
