#include "engine/config/FeedbackForm.h"

namespace calvex {

namespace {

// application/x-www-form-urlencoded: unreserved characters kept, space as "+", the rest %XX.
QByteArray formEncode(const QString &text)
{
    QByteArray out = text.toUtf8().toPercentEncoding(QByteArrayLiteral(" *"));
    out.replace(' ', '+');
    return out;
}

QString crlfLines(const QString &text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return t;
}

} // namespace

FeedbackForm::Check FeedbackForm::validate() const
{
    if (name.trimmed().isEmpty())
        return {Field::Name, QStringLiteral("\"姓名\"不能为空，请重新输入？")};
    if (email.trimmed().isEmpty())
        return {Field::Email, QStringLiteral("\"Email\"不能为空，请重新输入？")};
    if (!email.contains(u'@'))
        return {Field::Email, QStringLiteral("您输入的\"Email\"无效，请重新输入？")};
    if (message.trimmed().isEmpty())
        return {Field::Message, QStringLiteral("意见或建议\"不能为空，请重新输入？")};
    return {};
}

QByteArray FeedbackForm::postBody() const
{
    return "Name=" + formEncode(name) + "&Email=" + formEncode(email) + "&sMemo=" + formEncode(crlfLines(message))
           + "&Submit=" + formEncode(QStringLiteral("提交"));
}

} // namespace calvex
