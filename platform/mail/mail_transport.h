#pragma once
// Handing a mail message to the desktop's mail client. The error report and the invoice mailing
// send through this interface; tests install RecordingMailTransport.

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

struct MailMessage {
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QStringList attachments;  // full paths of the files to attach
    // Where the message is kept as a file (.eml) when no mail program takes it; "" the
    // transport's own folder.
    QString folder;
};

// Nothing here means that a message has gone out: the program only hands it over, and the user
// sends it from the mail program.
struct MailResult {
    MailResult(bool taken_ = false, QString error_ = {}, QString savedFile_ = {}, bool opened_ = false)
        : taken(taken_), error(std::move(error_)), savedFile(std::move(savedFile_)), opened(opened_)
    {
    }
    bool taken;         // the message is in the user's hands: shown by the mail program, or saved
                        // as a file ready to send
    QString error;      // why not, in Spanish, when !taken
    QString savedFile;  // the .eml file that holds it when no mail program took it
    bool opened;        // that file was opened with the desktop's default program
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
