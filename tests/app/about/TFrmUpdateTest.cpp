// 在线升级 against a local https server on the loopback address (its self-signed certificate trusted
// by the test): a newer feed, the same version, a malformed feed and a server that never answers;
// without an address nothing is fetched, and an http address is refused.
#include "app/about/TFrmUpdate.h"
#include "engine/config/UpdateFeed.h"
#include "support/PdfProbe.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using namespace calvex;

namespace {
const QByteArray kSha = QByteArray(64, 'a');

// An https server on 127.0.0.1 answering every request with body, or never answering when body is null.
class LocalHttpsServer : public QObject
{
public:
    QTemporaryDir dir;
    QSslServer server;
    QSslCertificate certificate;
    QByteArray body;
    int requests = 0;

    bool start()
    {
        const QString key = dir.filePath(QStringLiteral("key.pem")), cert = dir.filePath(QStringLiteral("cert.pem"));
        test::runTool(QStringLiteral("openssl"),
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        QFile k(key), c(cert);
        if (!k.open(QIODevice::ReadOnly) || !c.open(QIODevice::ReadOnly))
            return false;
        certificate = QSslCertificate(c.readAll());
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate);
        config.setPrivateKey(QSslKey(k.readAll(), QSsl::Rsa));
        server.setSslConfiguration(config);
        connect(&server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n") || body.isNull())
                        return;
                    ++requests;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                                  + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
            }
        });
        return !certificate.isNull() && server.listen(QHostAddress::LocalHost, 0);
    }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/feed.json").arg(server.serverPort()); }
    QSslConfiguration trusting() const
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates({certificate});
        return config;
    }
};
} // namespace

class TFrmUpdateTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void feedChecks_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::newRow("newer") << QByteArray("{\"version\":\"2.70\",\"notes\":\"修正打印\",\"url\":\"https://example.org/calvex-2.70.deb\",\"sha256\":\"" + kSha + "\"}")
                               << "发现新版本 2.70";
        QTest::newRow("same") << QByteArray("{\"version\":\"2.69\",\"notes\":\"\",\"url\":\"https://example.org/a\",\"sha256\":\"" + kSha + "\"}")
                              << "已是最新版本（2.69）";
        QTest::newRow("malformed") << QByteArray("{\"version\": 2.70") << "升级信息无法识别：不是有效的 JSON。";
        QTest::newRow("never answers") << QByteArray() << "连接升级服务器超时，请稍后再试。";
    }
    void feedChecks()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        LocalHttpsServer server;
        server.body = body;
        QVERIFY(server.start());
        TFrmUpdate w(server.url());
        w.setSslConfiguration(server.trusting());
        w.setTimeout(1500);
        QSignalSpy done(&w, &TFrmUpdate::checkFinished);
        w.check();
        QVERIFY(done.wait(10000));
        QVERIFY2(w.TxtResult->toPlainText().contains(shown), qPrintable(w.TxtResult->toPlainText()));
        if (QTest::currentDataTag() == QByteArray("newer")) {
            QVERIFY(w.TxtResult->toPlainText().contains(QStringLiteral("https://example.org/calvex-2.70.deb")));
            QVERIFY(w.TxtResult->toPlainText().contains(QString::fromLatin1(kSha)));
            QCOMPARE(server.requests, 1);
        }
    }

    void withoutAnAddressNothingIsFetched()
    {
        TFrmUpdate w{QString()};
        QVERIFY(!w.BtnCheck->isEnabled());
        w.check();
        QVERIFY(!w.checking());
        QVERIFY(w.TxtResult->toPlainText().contains(QStringLiteral("软件包管理器")));
        QVERIFY(w.LblVersion->text().startsWith(QStringLiteral("已安装版本：2.69")));

        TFrmUpdate plain(QStringLiteral("http://127.0.0.1:9/feed.json"));
        QSignalSpy done(&plain, &TFrmUpdate::checkFinished);
        plain.check();
        QCOMPARE(done.count(), 1);
        QVERIFY(!plain.checking());
        QVERIFY(plain.TxtResult->toPlainText().contains(QStringLiteral("不是 https 地址")));
    }

    void feedFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("error");
        const QByteArray sha = "\"sha256\":\"" + kSha + "\"";
        QTest::newRow("fine") << QByteArray("{\"version\":\"2.7.1\",\"url\":\"https://a.b/c\"," + sha + "}") << "";
        QTest::newRow("not dotted numbers") << QByteArray("{\"version\":\"2.7b\",\"url\":\"https://a.b/c\"," + sha + "}")
                                            << "升级信息无法识别：版本号无效。";
        QTest::newRow("download over http") << QByteArray("{\"version\":\"3\",\"url\":\"http://a.b/c\"," + sha + "}")
                                            << "升级信息无法识别：下载地址必须是 https 地址。";
        QTest::newRow("short checksum") << QByteArray("{\"version\":\"3\",\"url\":\"https://a.b/c\",\"sha256\":\"abc\"}")
                                        << "升级信息无法识别：SHA-256 校验值无效。";
        QTest::newRow("an array") << QByteArray("[1,2]") << "升级信息无法识别：不是有效的 JSON。";
    }
    void feedFields()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, error);
        UpdateFeed feed;
        QString why;
        QCOMPARE(UpdateFeed::parse(json, &feed, &why), error.isEmpty());
        QCOMPARE(why, error);
    }

    void versionOrder()
    {
        QVERIFY(UpdateFeed::compareVersions(QStringLiteral("2.69"), QStringLiteral("2.70")) < 0);
        QVERIFY(UpdateFeed::compareVersions(QStringLiteral("2.100"), QStringLiteral("2.70")) > 0);
        QCOMPARE(UpdateFeed::compareVersions(QStringLiteral("2.69"), QStringLiteral("2.69.0")), 0);
        QVERIFY(UpdateFeed::compareVersions(QStringLiteral("3"), QStringLiteral("2.99.9")) > 0);
    }
};

CALVEX_TEST(TFrmUpdateTest)
#include "TFrmUpdateTest.moc"
