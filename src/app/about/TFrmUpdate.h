#pragma once
// 在线升级: shows the installed version and build date, and checks the update feed configured as
// UpdateURL in [system] of ZorqConfig.ini. Without an address it says how this installation is
// updated and touches no network; with one it fetches the feed over https (20 s at most, 64 KiB at
// most), compares versions and shows the notes, the download address and its SHA-256. It never
// downloads or runs anything itself.
#include "engine/config/UpdateFeed.h"

#include <QDialog>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>

class QLabel;
class QNetworkAccessManager;
class QPushButton;
class QTextBrowser;

namespace calvex {

class TFrmUpdate : public QDialog
{
    Q_OBJECT
public:
    TFrmUpdate(const QString &feedUrl, QWidget *parent = nullptr);
    ~TFrmUpdate() override;
    static void execute(QWidget *parent);

    static QString installedVersion(); // "2.69"
    // Starts the check (done at once when the dialog is shown); the result lands in TxtResult.
    void check();
    bool checking() const { return m_reply; }
    // For tests against a local server: TLS settings (its certificate trusted) and a shorter timeout.
    void setSslConfiguration(const QSslConfiguration &config) { m_ssl = config; }
    void setTimeout(int ms) { m_timeoutMs = ms; }

    QLabel *LblVersion = nullptr;
    QTextBrowser *TxtResult = nullptr;
    QPushButton *BtnCheck = nullptr;

Q_SIGNALS:
    void checkFinished();

private:
    void finished();
    void showResult(const QString &html);

    QString m_feedUrl;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QSslConfiguration m_ssl = QSslConfiguration::defaultConfiguration();
    int m_timeoutMs = 20000;
};

} // namespace calvex
