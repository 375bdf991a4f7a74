// The feedback dialog and its settings: the addresses of [Feedback], the validation order with its
// messages and focus, and the post of the form fields to a local test server.
#include "app/about/TFrmAdvice.h"
#include "app/shell/FileDialogs.h"
#include "app/settings/ModalCatcher.h"
#include "engine/config/FeedbackForm.h"
#include "engine/config/FeedbackSettings.h"
#include "engine/config/IniFile.h"
#include "support/TestRegistry.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace calvex;

namespace {

// An HTTP server on 127.0.0.1 that records each request and answers with `status` (or not at all
// when `answer` is false).
class LocalHttpServer : public QObject {
public:
    int status = 200;
    bool answer = true;
    QByteArrayList requests;   // request line, headers and body as received
    int connections = 0;

    LocalHttpServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }
    QString url(const QString &scheme = QStringLiteral("http")) const
    {
        return QStringLiteral("%1://127.0.0.1:%2/Advice/Message.asp").arg(scheme).arg(m_server.serverPort());
    }
    static QByteArray body(const QByteArray &request) { return request.mid(request.indexOf("\r\n\r\n") + 4); }

private:
    void read(QTcpSocket *socket)
    {
        QByteArray &buffer = m_buffers[socket];
        buffer += socket->readAll();
        const qsizetype end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : buffer.left(end).split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        if (buffer.size() < end + 4 + length)
            return;
        requests << buffer;
        if (answer) {
            socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: 2\r\nConnection: close\r\n\r\nOK");
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};

FeedbackSettings postingTo(const QString &url)
{
    FeedbackSettings s;
    s.formUrl = url;
    return s;
}

void fill(TFrmAdvice &d, const QString &name, const QString &email, const QString &memo)
{
    d.TxtName->setText(name);
    d.TxtEmail->setText(email);
    d.MemoIdea->setPlainText(memo);
}

} // namespace

class TFrmAdviceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void settingsFromConfigFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("ZorqConfig.ini"));
        const FeedbackSettings defaults = FeedbackSettings::read(ini);
        for (const QString &address : {defaults.formUrl, defaults.homePage, defaults.chatUrl})
            QVERIFY(address.startsWith(QLatin1String("https://")));
        QVERIFY(defaults.formUrl.endsWith(QLatin1String("/Advice/Message.asp")));

        IniFile file(ini);
        file.writeString(QStringLiteral("feedback"), QStringLiteral("FormUrl"), QStringLiteral("https://a.example/f.asp"));
        file.writeString(QStringLiteral("Feedback"), QStringLiteral("ChatUin"), QStringLiteral("123456"));
        file.writeString(QStringLiteral("Feedback"), QStringLiteral("HomePage"), QString());
        const FeedbackSettings s = FeedbackSettings::read(ini);
        QCOMPARE(s.formUrl, QStringLiteral("https://a.example/f.asp"));
        QCOMPARE(s.homePage, defaults.homePage);   // empty counts as missing
        const QUrl chat = s.chatLink();
        QVERIFY(chat.path().endsWith(QLatin1String("/msgrd")));
        const QUrlQuery query(chat);
        QCOMPARE(query.queryItemValue(QStringLiteral("V")), QStringLiteral("1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("Uin")), QStringLiteral("123456"));
        QCOMPARE(query.queryItemValue(QStringLiteral("Site")), s.chatSite);
        QCOMPARE(query.queryItemValue(QStringLiteral("Menu")), QStringLiteral("yes"));
    }

    void safePostUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("safe");
        QTest::newRow("https") << "https://www.calvex.example/Advice/Message.asp" << true;
        QTest::newRow("HTTPS upper case") << "HTTPS://www.calvex.example/x" << true;
        QTest::newRow("plain http") << "http://www.calvex.example/Advice/Message.asp" << false;
        QTest::newRow("http loopback") << "http://127.0.0.1:8080/x" << true;
        QTest::newRow("http 127.1.2.3") << "http://127.1.2.3/x" << true;
        QTest::newRow("http localhost") << "http://localhost/x" << true;
        QTest::newRow("http ::1") << "http://[::1]:81/x" << true;
        QTest::newRow("127 as a name") << "http://127.0.0.1.example/x" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1/x" << false;
        QTest::newRow("no host") << "https:///x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void safePostUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, safe);
        QCOMPARE(FeedbackSettings::isSafePostUrl(QUrl(url)), safe);
    }

    void formBody()
    {
        const FeedbackForm form{QStringLiteral(" 李 四 "), QStringLiteral("a+b@x.cn"),
                                QStringLiteral("第一行\n50% & more=")};
        QCOMPARE(form.postBody(), QByteArray("Name=+%E6%9D%8E+%E5%9B%9B+&Email=a%2Bb%40x.cn"
                                             "&sMemo=%E7%AC%AC%E4%B8%80%E8%A1%8C%0D%0A50%25+%26+more%3D"
                                             "&Submit=%E6%8F%90%E4%BA%A4"));
    }

    // The checks in order; each failure shows its message, keeps the dialog open and focuses its field.
    void validation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");   // 0 name, 1 e-mail, 2 message
        QTest::newRow("all empty") << "" << "" << "" << "\"姓名\"不能为空，请重新输入？" << 0;
        QTest::newRow("blank name") << "   " << "a@b" << "x" << "\"姓名\"不能为空，请重新输入？" << 0;
        QTest::newRow("no e-mail") << "张" << " " << "" << "\"Email\"不能为空，请重新输入？" << 1;
        QTest::newRow("no at-sign") << "张" << "zhang.example" << "x" << "您输入的\"Email\"无效，请重新输入？" << 1;
        QTest::newRow("blank lines") << "张" << "z@" << "  \n\n \t\n" << "意见或建议\"不能为空，请重新输入？" << 2;
    }
    void validation()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, memo);
        QFETCH(QString, message);
        QFETCH(int, focus);
        LocalHttpServer server;
        TFrmAdvice d(nullptr, postingTo(server.url()));
        d.show();
        fill(d, name, email, memo);
        test::ModalCatcher catcher;
        d.BtnSend->click();
        QCOMPARE(catcher.texts, QStringList{message});
        QCOMPARE(catcher.buttons, QList<QStringList>{{QStringLiteral("确定")}});
        QWidget *fields[] = {d.TxtName, d.TxtEmail, d.MemoIdea};
        QCOMPARE(d.focusWidget(), fields[focus]);
        QVERIFY(d.isVisible());
        QVERIFY(!d.isSending());
        QTest::qWait(50);
        QCOMPARE(server.connections, 0);
    }

    // One letter and the at-sign pass; the fields arrive at the form as typed.
    void postsToForm()
    {
        LocalHttpServer server;
        TFrmAdvice d(nullptr, postingTo(server.url()));
        QCOMPARE(d.windowTitle(), QStringLiteral("意见反馈"));
        QCOMPARE(d.size(), QSize(442, 435));
        d.show();
        fill(d, QStringLiteral(" 王五"), QStringLiteral("a@"), QStringLiteral("建议一\n建议二"));
        test::ModalCatcher catcher;
        d.BtnSend->click();
        QVERIFY(d.isSending());
        QTRY_COMPARE_WITH_TIMEOUT(catcher.texts.size(), 1, 5000);
        QCOMPARE(catcher.texts[0], TFrmAdvice::successText());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
        QCOMPARE(server.requests.size(), 1);
        const QByteArray &request = server.requests[0];
        QVERIFY(request.startsWith("POST /Advice/Message.asp HTTP/1.1\r\n"));
        QVERIFY(request.contains("Content-Type: application/x-www-form-urlencoded"));
        const QUrlQuery fields(QString::fromUtf8(LocalHttpServer::body(request)).replace(u'+', u' '));
        QCOMPARE(fields.queryItemValue(QStringLiteral("Name"), QUrl::FullyDecoded), QStringLiteral(" 王五"));
        QCOMPARE(fields.queryItemValue(QStringLiteral("Email"), QUrl::FullyDecoded), QStringLiteral("a@"));
        QCOMPARE(fields.queryItemValue(QStringLiteral("sMemo"), QUrl::FullyDecoded), QStringLiteral("建议一\r\n建议二"));
        QVERIFY(fields.hasQueryItem(QStringLiteral("Submit")));
    }

    // Every failure reports the network message once and closes the dialog.
    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("server error") << "500";
        QTest::newRow("no answer") << "silent";
        QTest::newRow("connection refused") << "closed";
        QTest::newRow("address not https") << "scheme";
    }
    void failures()
    {
        QFETCH(QString, kind);
        auto server = std::make_unique<LocalHttpServer>();
        QString url = server->url();
        if (kind == QLatin1String("500"))
            server->status = 500;
        else if (kind == QLatin1String("silent"))
            server->answer = false;
        else if (kind == QLatin1String("scheme"))
            url = server->url(QStringLiteral("ftp"));
        else
            server.reset();   // nobody listens on that port any more
        TFrmAdvice d(nullptr, postingTo(url));
        d.setTimeout(300);
        d.show();
        fill(d, QStringLiteral("赵"), QStringLiteral("z@z"), QStringLiteral("意见"));
        test::ModalCatcher catcher;
        d.BtnSend->click();
        QTRY_COMPARE_WITH_TIMEOUT(catcher.texts.size(), 1, 5000);
        QCOMPARE(catcher.texts[0], TFrmAdvice::failureText());
        QVERIFY(catcher.texts[0].contains(QStringLiteral("网络不可用")));
        QVERIFY(catcher.texts[0].contains(QStringLiteral("远程服务器没有响应")));
        QVERIFY(!d.isVisible());
        if (kind == QLatin1String("scheme"))
            QCOMPARE(server->connections, 0);
        QTest::qWait(100);
        QCOMPARE(catcher.texts.size(), 1);
    }

    // Closing while the post is on its way abandons it without a message.
    void closeWhileSending()
    {
        LocalHttpServer server;
        server.answer = false;
        TFrmAdvice d(nullptr, postingTo(server.url()));
        d.show();
        fill(d, QStringLiteral("钱"), QStringLiteral("q@q"), QStringLiteral("意见"));
        test::ModalCatcher catcher;
        d.BtnSend->click();
        QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 5000);
        d.BtnCancel->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QTest::qWait(200);
        QVERIFY(catcher.texts.isEmpty());
        QVERIFY(!d.isSending());
    }

    // Without a real address the dialog says so before anything is typed and offers copying and
    // saving instead of sending.
    void withoutAddressCopyOrSave()
    {
        QVERIFY(!FeedbackSettings().formConfigured()); // the placeholder defaults
        QVERIFY(postingTo(QStringLiteral("https://fankui.gongcheng.cn/Advice/Message.asp")).formConfigured());
        TFrmAdvice configured(nullptr, postingTo(QStringLiteral("https://fankui.gongcheng.cn/Advice/Message.asp")));
        QVERIFY(!configured.LblNoAddress && !configured.BtnCopy);

        TFrmAdvice d(nullptr, FeedbackSettings());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.LblNoAddress && d.LblNoAddress->isVisible());
        QVERIFY(d.LblNoAddress->text().contains(QStringLiteral("FormUrl")));
        QVERIFY(!d.BtnSend->isVisible());
        test::ModalCatcher catcher;
        d.BtnCopy->click(); // nothing written yet
        QCOMPARE(catcher.texts, QStringList{QStringLiteral("意见或建议\"不能为空，请重新输入？")});

        fill(d, QStringLiteral("孙"), QString(), QStringLiteral("第一行\n第二行"));
        QGuiApplication::clipboard()->clear();
        d.BtnCopy->click();
        const QString message = QStringLiteral("姓名：孙\nEmail：\n意见或建议：\n第一行\n第二行\n");
        QCOMPARE(QGuiApplication::clipboard()->text(), message);

        QTemporaryDir dir;
        FileDialogs::Script files;
        files.answers << dir.filePath(QStringLiteral("意见.txt"));
        FileDialogs::setScript(&files);
        d.BtnSaveText->click();
        FileDialogs::setScript(nullptr);
        QFile saved(dir.filePath(QStringLiteral("意见.txt")));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QCOMPARE(saved.readAll(), "\xEF\xBB\xBF" + QString(message).replace(u'\n', QStringLiteral("\r\n")).toUtf8());
        QVERIFY(catcher.texts.last().startsWith(QStringLiteral("意见已保存到：")));
        QVERIFY(d.isVisible()); // the dialog stays for another try
        if (const QString shots = qEnvironmentVariable("CALVEX_SCREENSHOT_DIR"); !shots.isEmpty()) {
            QDir().mkpath(shots);
            d.grab().save(shots + QStringLiteral("/feedback-without-address.png"));
        }
    }
};

CALVEX_TEST(TFrmAdviceTest)
#include "TFrmAdviceTest.moc"
