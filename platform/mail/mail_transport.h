#pragma once
// Handing a mail message to the desktop's mail client. The error report and the invoice mailing
// send through this interface; tests install RecordingMailTransport.

#include <QString>
#include <QStringList>
#include <vector>

struct MailMessage {
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QStringList attachments;  // full paths of the files to attach
};

struct MailResult {
    bool sent = false;     // the mail program has taken the message
    QString error;         // why not, in Spanish, when !sent
};

class MailTransport {
public:
    virtual ~MailTransport() = default;
    // showDialog: the mail program shows the message for the user to check and send.
    virtual MailResult send(const MailMessage& message, bool showDialog) = 0;
};

// Stand-in used until a desktop hand-off is configured: reports that nothing was sent.
class UnavailableMailTransport : public MailTransport {
public:
    MailResult send(const MailMessage&, bool) override
    {
        return {false, QStringLiteral("No hay ningún programa de correo configurado.")};
    }
};

class RecordingMailTransport : public MailTransport {
public:
    std::vector<MailMessage> sent;
    MailResult answer{true, {}};
    MailResult send(const MailMessage& message, bool) override
    {
        sent.push_back(message);
        return answer;
    }
};
