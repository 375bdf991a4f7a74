#pragma once
// FeedbackForm: what the feedback dialog sends. The checks run in a fixed order and stop at the first
// failure: name empty, e-mail empty, e-mail without "@", message empty (each after trimming blanks and
// line breaks); only the presence of "@" is tested. The post body carries the web form's fields Name,
// Email, sMemo and Submit, URL-encoded as UTF-8; name and e-mail go as typed (untrimmed) and the
// message with its lines joined by CR LF, as a browser submits a text area.
#include <QByteArray>
#include <QString>

namespace calvex {

struct FeedbackForm {
    QString name;
    QString email;
    QString message;

    enum class Field { None, Name, Email, Message };
    struct Check {
        Field field = Field::None;   // the field to fix; None when the form may be sent
        QString text;                // the message to show
    };
    Check validate() const;

    QByteArray postBody() const;
    static QByteArray contentType() { return QByteArrayLiteral("application/x-www-form-urlencoded; charset=UTF-8"); }
};

} // namespace calvex
