#pragma once
// TZcError: the reader's failure with its message ("读取记录失败. 文件无效", "0x%x 记录无效").
// The workbook reader catches it, keeps what was read and hands the message to its caller.
#include <QString>
#include <exception>

namespace calvex {

class TZcError : public std::exception {
public:
    explicit TZcError(QString message) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return "document record stream error"; }

    // "reading a record failed, the file is invalid"
    static TZcError invalidFile() { return TZcError(QStringLiteral("读取记录失败. 文件无效")); }
    // "record invalid", with the id in hexadecimal
    static TZcError invalidRecord(quint16 id)
    {
        return TZcError(QStringLiteral("0x%1 记录无效").arg(id, 0, 16));
    }

private:
    QString m_message;
};

} // namespace calvex
