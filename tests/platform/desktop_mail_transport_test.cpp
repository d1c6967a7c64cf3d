/*
 * Tests DesktopMailTransport by putting a recording runner in place of the mail program, which
 * captures each program and argument list and answers with `respuesta`, and by putting a
 * RecordingProcessLauncher in place of the desktop opener. When the hand-off is refused or there
 * is no program, the tests read the saved .eml file back with the helpers Separar, Parametro and
 * Decodificar and check its MIME headers, parts and line lengths. Separate tests cover the
 * MimeMail header encoding and RunAndWait, which run against real system programs.
 */
#include "platform/mail/desktop_mail_transport.h"
#include "platform/core/legacy_error.h"
#include "platform/process/process_launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A message part: its headers (unfolded, names in lower case) and its raw body.
struct Parte {
    std::map<QByteArray, QByteArray> cabeceras;
    QByteArray cuerpo;
};

// Splits a message at its first CRLF CRLF. Folded headers are joined first, so "Subject: a\r\n b"
// becomes the single header "subject" with the value "a b". If a header name repeats, the later
// value replaces the earlier one in the map.
Parte Separar(const QByteArray& texto)
{
    Parte p;
    const qsizetype fin = texto.indexOf("\r\n\r\n");
    // EXPECT rather than ASSERT: a missing blank line is recorded as a failure, but parsing still
    // goes on.
    EXPECT_GE(fin, 0) << "no blank line after the headers";
    QByteArray cab = texto.left(fin);
    p.cuerpo = texto.mid(fin + 4);
    // This must run before the split on '\n'. Otherwise a continuation line would be read as a
    // header of its own, and it may have no colon.
    cab.replace("\r\n ", " ");
    for (const QByteArray& linea : cab.split('\n')) {
        // Splitting on '\n' leaves the CR at the end of every line except the last, because
        // `left(fin)` stops before the final CRLF.
        const QByteArray l = linea.endsWith('\r') ? linea.chopped(1) : linea;
        const qsizetype dp = l.indexOf(':');
        EXPECT_GT(dp, 0) << l.constData();
        p.cabeceras[l.left(dp).trimmed().toLower()] = l.mid(dp + 1).trimmed();
    }
    return p;
}

QByteArray Parametro(const QByteArray& cabecera, const QByteArray& nombre)
{
    // Captures the value up to a quote or a semicolon, with or without surrounding quotes. For
    // example, `boundary="abc"; x` gives "abc". An absent parameter gives an empty array.
    const QRegularExpression re(QStringLiteral("%1=\"?([^\";]*)\"?").arg(QString::fromLatin1(nombre)));
    return re.match(QString::fromLatin1(cabecera)).captured(1).toLatin1();
}

// Encoded words back to text.
QString Decodificar(const QByteArray& cabecera)
{
    // Only UTF-8 B-encoded words are matched. Their decoded bytes are joined before UTF-8
    // decoding, and any text between the words, such as folding spaces, is dropped.
    const QRegularExpression re(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    QByteArray out;
    auto it = re.globalMatch(QString::fromLatin1(cabecera));
    if (!it.hasNext())
        return QString::fromUtf8(cabecera);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QByteArray::fromBase64(m.captured(1).toLatin1());
    }
    return QString::fromUtf8(out);
}

struct Fixture : ::testing::Test {
    QTemporaryDir dir;
    QString temp;
    RecordingProcessLauncher launcher;
    std::vector<std::pair<QString, QStringList>> ejecutados;
    // Starts as a run that started and finished with exit code 0. A test replaces it before
    // calling `send` to change what the fake program reports.
    DesktopMailTransport::ClientRun respuesta{true, true, 0};
    // Built in SetUp because its lambdas capture `this`. The launcher they hand out by reference
    // is the fixture's own member.
    std::unique_ptr<DesktopMailTransport> tr;

    void SetUp() override
    {
        // Ends with a slash, and the saved-message test relies on this prefix when it checks where
        // the .eml file was written.
        temp = dir.path() + QStringLiteral("/temp/");
        QDir().mkpath(temp);
        tr = std::make_unique<DesktopMailTransport>([this]() -> ProcessLauncher& { return launcher; },
                                                    [this] { return temp; });
        tr->setMailClientProgram(QStringLiteral("/usr/bin/xdg-email"));
        // Replaces running the real mail program: it records the call and returns `respuesta`. The
        // int argument is ignored.
        tr->setClientRunner([this](const QString& p, const QStringList& a, int) {
            ejecutados.emplace_back(p, a);
            return respuesta;
        });
    }

    QString Fichero(const QString& nombre, const QByteArray& contenido)
    {
        // Writes into the root of the temporary directory, not into `temp`. That keeps `temp` free
        // for what the transport itself writes, which the folder test checks is empty.
        const QString ruta = dir.path() + QLatin1Char('/') + nombre;
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
        return ruta;
    }
};

using DesktopMail = Fixture;

}  // namespace

TEST_F(DesktopMail, HandsTheMessageToXdgEmailAsAnArgumentList)
{
    const QString factura = Fichero(QStringLiteral("F 0001.pdf"), "%PDF-1.4 ...");
    MailMessage m;
    // The blank "  " recipient must be left out of the arguments, as the expected list shows.
    m.to << QStringLiteral("cliente@example.com") << QStringLiteral("  ");
    m.cc << QStringLiteral("-copia@example.com");
    m.bcc << QStringLiteral("oculta@example.com?x=1");
    m.subject = QStringLiteral("Factura de A & B, S.L. – año");
    // Shell syntax must reach the program unchanged as one argument. This works because the
    // arguments are passed as a list, with no command line.
    m.body = QStringLiteral("Estimado cliente:\n\nAdjuntamos; $(rm -rf ~) `x`");
    m.attachments << factura;

    const MailResult r = tr->send(m, false);
    EXPECT_TRUE(r.taken) << r.error.toStdString();
    ASSERT_EQ(ejecutados.size(), 1u);
    EXPECT_EQ(ejecutados[0].first, QStringLiteral("/usr/bin/xdg-email"));
    const QStringList esperado{
        QStringLiteral("--utf8"),
        QStringLiteral("--to"), QStringLiteral("cliente@example.com"),
        QStringLiteral("--cc"), QStringLiteral("-copia@example.com"),
        QStringLiteral("--bcc"), QStringLiteral("oculta@example.com?x=1"),
        QStringLiteral("--subject"), m.subject,
        QStringLiteral("--body"), m.body,
        QStringLiteral("--attach"), factura};
    EXPECT_EQ(ejecutados[0].second, esperado);
    EXPECT_TRUE(launcher.opened.empty());
    // When the program accepts the message, nothing is saved.
    EXPECT_TRUE(tr->lastSavedMessage().isEmpty());
}

TEST_F(DesktopMail, EmptySubjectAndBodyAreLeftOutBecauseXdgEmailRefusesThem)
{
    MailMessage m;
    m.to << QStringLiteral("a@example.com");
    EXPECT_TRUE(tr->send(m, true).taken);
    ASSERT_EQ(ejecutados.size(), 1u);
    EXPECT_EQ(ejecutados[0].second,
              (QStringList{QStringLiteral("--utf8"), QStringLiteral("--to"), QStringLiteral("a@example.com")}));
}

TEST_F(DesktopMail, AMailProgramStillRunningHasTakenTheMessage)
{
    // A program still running after the wait (started, not finished) counts as having taken the
    // message, with no fallback file opened.
    respuesta = {true, false, -1};
    EXPECT_TRUE(tr->send(MailMessage{}, true).taken);
    EXPECT_TRUE(launcher.opened.empty());
}

TEST_F(DesktopMail, RefusedHandOffSavesAStandardMessageAndOpensIt)
{
    // Exit code 3 means the program refused the message. This sends it down the fallback path:
    // save an .eml file and open it through the launcher.
    respuesta = {true, true, 3};
    QByteArray binario;
    // 300 bytes covering 0 to 255 and then 0 to 43. Every byte value has to survive base64
    // encoding.
    for (int i = 0; i < 300; ++i)
        binario += static_cast<char>(i % 256);
    const QString adjunto = Fichero(QStringLiteral("Recibo ñ 7.pdf"), binario);
    const QString segundo = Fichero(QStringLiteral("nota.txt"), "hola");

    MailMessage m;
    m.to << QStringLiteral("cliente@example.com") << QStringLiteral("otro@example.com");
    m.cc << QStringLiteral("copia@example.com");
    // The CR and LF each become one space, which gives "B  Bcc" with two spaces. They must not
    // start a real Bcc header.
    m.subject = QStringLiteral("Factura nº 12 de A & B\r\nBcc: intruso@example.com");
    m.body = QStringLiteral("Línea 1\nLínea 2");
    m.attachments << adjunto << segundo;

    const MailResult r = tr->send(m, true);
    ASSERT_TRUE(r.taken) << r.error.toStdString();
    ASSERT_EQ(launcher.opened.size(), 1u);
    const QString eml = tr->lastSavedMessage();
    EXPECT_EQ(launcher.opened[0], QUrl::fromLocalFile(eml));
    EXPECT_TRUE(eml.startsWith(temp));
    EXPECT_TRUE(eml.endsWith(QStringLiteral(".eml")));
    // The saved message must not be readable by group or others.
    EXPECT_EQ(QFile::permissions(eml) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    QFile f(eml);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray todo = f.readAll();
    EXPECT_FALSE(todo.contains("\r\nBcc:")) << "a line break in the subject started a header";
    for (const QByteArray& linea : todo.split('\n'))
        EXPECT_LE(linea.size(), 999);

    const Parte msg = Separar(todo);
    EXPECT_EQ(msg.cabeceras.at("mime-version"), "1.0");
    EXPECT_EQ(msg.cabeceras.at("to"), "cliente@example.com, otro@example.com");
    EXPECT_EQ(msg.cabeceras.at("cc"), "copia@example.com");
    EXPECT_EQ(msg.cabeceras.count("bcc"), 0u);
    EXPECT_EQ(msg.cabeceras.at("x-unsent"), "1");
    EXPECT_EQ(Decodificar(msg.cabeceras.at("subject")),
              QStringLiteral("Factura nº 12 de A & B  Bcc: intruso@example.com"));
    const QByteArray tipo = msg.cabeceras.at("content-type");
    ASSERT_TRUE(tipo.startsWith("multipart/mixed;"));
    const QByteArray sep = Parametro(tipo, "boundary");
    ASSERT_FALSE(sep.isEmpty());
    ASSERT_TRUE(msg.cuerpo.endsWith("--" + sep + "--\r\n"));

    // Collects the text between boundary lines. Each delimiter closes the part before it, and the
    // preamble is skipped because `dentro` starts false. Text after the closing delimiter is never
    // pushed.
    QList<QByteArray> trozos = msg.cuerpo.split('\n');
    QList<QByteArray> partes;
    QByteArray actual;
    bool dentro = false;
    for (const QByteArray& l : trozos) {
        const QByteArray linea = l.endsWith('\r') ? l.chopped(1) : l;
        if (linea == "--" + sep || linea == "--" + sep + "--") {
            if (dentro)
                partes << actual;
            actual.clear();
            dentro = true;
            continue;
        }
        if (dentro)
            actual += linea + "\r\n";
    }
    ASSERT_EQ(partes.size(), 3);

    const Parte texto = Separar(partes[0]);
    EXPECT_EQ(texto.cabeceras.at("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(texto.cabeceras.at("content-transfer-encoding"), "base64");
    // The LF in the body is sent as CRLF inside the base64 text.
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(texto.cuerpo)),
              QStringLiteral("Línea 1\r\nLínea 2"));

    const Parte pdf = Separar(partes[1]);
    EXPECT_TRUE(pdf.cabeceras.at("content-type").startsWith("application/pdf;"));
    EXPECT_EQ(pdf.cabeceras.at("content-transfer-encoding"), "base64");
    EXPECT_EQ(pdf.cabeceras.at("content-disposition"),
              "attachment; filename*=UTF-8''Recibo%20%C3%B1%207.pdf");
    EXPECT_EQ(Decodificar(Parametro(pdf.cabeceras.at("content-type"), "name")),
              QStringLiteral("Recibo ñ 7.pdf"));
    for (const QByteArray& l : pdf.cuerpo.split('\n'))
        EXPECT_LE(l.size(), 77);
    EXPECT_EQ(QByteArray::fromBase64(pdf.cuerpo), binario);

    const Parte txt = Separar(partes[2]);
    // A plain ASCII name is written as a simple quoted filename, with no RFC 2231 form.
    EXPECT_EQ(txt.cabeceras.at("content-disposition"), "attachment; filename=\"nota.txt\"");
    EXPECT_EQ(QByteArray::fromBase64(txt.cuerpo), "hola");
}

TEST_F(DesktopMail, WithoutXdgEmailTheSavedMessageIsOpenedAtOnce)
{
    // With no client program, the runner is never called and the saved message is opened straight
    // away.
    tr->setMailClientProgram(QString());
    MailMessage m;
    m.to << QStringLiteral("a@example.com");
    m.subject = QStringLiteral("Hola");
    m.body = QStringLiteral("Texto");
    ASSERT_TRUE(tr->send(m, true).taken);
    EXPECT_TRUE(ejecutados.empty());
    ASSERT_EQ(launcher.opened.size(), 1u);
    QFile f(tr->lastSavedMessage());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Parte msg = Separar(f.readAll());
    // An ASCII subject stays unencoded, and a message with no attachments is a single text/plain
    // part rather than multipart.
    EXPECT_EQ(msg.cabeceras.at("subject"), "Hola");
    EXPECT_EQ(msg.cabeceras.at("content-type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(QByteArray::fromBase64(msg.cuerpo), "Texto");
}

TEST_F(DesktopMail, WithNoMailProgramTheMessageWaitsInItsFolderNamedAfterTheAttachment)
{
    // The program never starts and the launcher fails as well. The message still counts as taken,
    // as a file kept in `m.folder`, with `opened` false and no error.
    respuesta = {false, false, -1};
    launcher.result = false;  // nothing opens a saved message either
    const QString factura = Fichero(QStringLiteral("A12.pdf"), "%PDF-1.4");
    MailMessage m;
    m.to << QStringLiteral("a@example.com");
    m.attachments << factura;
    m.folder = dir.path() + QStringLiteral("/correo/nueva");  // made when missing

    // The file is named after the attachment's base name. A second send adds "-1" to the name
    // instead of overwriting the first file.
    for (const char* esperado : {"A12.eml", "A12-1.eml"}) {
        const MailResult r = tr->send(m, true);
        EXPECT_TRUE(r.taken) << r.error.toStdString();
        EXPECT_FALSE(r.opened);
        EXPECT_TRUE(r.error.isEmpty());
        EXPECT_EQ(r.savedFile, m.folder + QLatin1Char('/') + QLatin1String(esperado));
        EXPECT_EQ(r.savedFile, tr->lastSavedMessage());
        EXPECT_TRUE(QFileInfo(r.savedFile).isFile());
    }
    EXPECT_TRUE(QDir(temp).isEmpty()) << "never the private temp folder when the message names one";

    // Opened by the desktop's program for messages: said so.
    launcher.result = true;
    m.attachments.clear();
    const MailResult r = tr->send(m, true);
    EXPECT_TRUE(r.taken && r.opened);
    // With no attachment, the file name starts with "Mensaje-".
    EXPECT_TRUE(QFileInfo(r.savedFile).fileName().startsWith(QStringLiteral("Mensaje-")));
}

TEST_F(DesktopMail, MissingAttachmentOrUnusableTempFolderIsNotSent)
{
    MailMessage m;
    m.attachments << dir.path() + QStringLiteral("/no-existe.pdf");
    MailResult r = tr->send(m, true);
    // A missing attachment stops the send before the program is run.
    EXPECT_FALSE(r.taken);
    EXPECT_TRUE(r.error.contains(QStringLiteral("No existe el fichero adjunto"))) << r.error.toStdString();
    EXPECT_TRUE(ejecutados.empty());

    DesktopMailTransport sinTemp([this]() -> ProcessLauncher& { return launcher; },
                                 []() -> QString { throw LegacyError(75, QStringLiteral("Carpeta ajena.")); });
    sinTemp.setMailClientProgram(QString());
    r = sinTemp.send(MailMessage{}, true);
    EXPECT_FALSE(r.taken);
    EXPECT_TRUE(r.error.contains(QStringLiteral("No se ha podido entregar el mensaje")));
    EXPECT_TRUE(r.error.contains(QStringLiteral("Carpeta ajena.")));
    EXPECT_TRUE(launcher.opened.empty());

    // A message folder that cannot be made: a file stands in its way.
    m.attachments.clear();
    // The path runs through an existing file, so the folder cannot be created. The error must name
    // that folder.
    m.folder = Fichero(QStringLiteral("ocupado"), "x") + QStringLiteral("/correo");
    tr->setMailClientProgram(QString());
    r = tr->send(m, true);
    EXPECT_FALSE(r.taken);
    EXPECT_TRUE(r.error.contains(m.folder)) << r.error.toStdString();
    EXPECT_TRUE(launcher.opened.empty());
}

TEST(MimeMail, HeaderTexts)
{
    // Plain ASCII header text comes back unchanged.
    EXPECT_EQ(MimeMail::CodificarCabecera(QStringLiteral("Factura 12")), "Factura 12");
    // Sixty ñ characters, a space, then an emoji outside the BMP. This forces encoded words and
    // folding across more than one line.
    const QString largo = QString(60, QChar(0x00F1)) + QStringLiteral(" fin \U0001F600");
    const QByteArray c = MimeMail::CodificarCabecera(largo);
    for (const QByteArray& l : c.split('\n'))
        EXPECT_LE(l.size(), 78);
    EXPECT_EQ(Decodificar(c), largo);
    // A line break in the header text must not survive encoding.
    EXPECT_FALSE(MimeMail::CodificarCabecera(QStringLiteral("a\r\nBcc: b")).contains('\n'));
    EXPECT_EQ(MimeMail::TipoContenido(QStringLiteral("/x/sin-extension")),
              QStringLiteral("application/octet-stream"));
}

TEST(DesktopMailRun, ExitCodesAndAProgramThatKeepsRunning)
{
    const QString verdadero = QStandardPaths::findExecutable(QStringLiteral("true"));
    const QString falso = QStandardPaths::findExecutable(QStringLiteral("false"));
    const QString dormir = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    // These programs must be on PATH, or the test stops here.
    ASSERT_FALSE(verdadero.isEmpty() || falso.isEmpty() || dormir.isEmpty());

    auto r = DesktopMailTransport::RunAndWait(verdadero, {}, 5000);
    EXPECT_TRUE(r.started && r.finished);
    EXPECT_EQ(r.exitCode, 0);
    r = DesktopMailTransport::RunAndWait(falso, {}, 5000);
    EXPECT_EQ(r.exitCode, 1);
    // "sleep 1" with a 100 ms wait must report started but not finished.
    r = DesktopMailTransport::RunAndWait(dormir, {QStringLiteral("1")}, 100);
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.finished);
    r = DesktopMailTransport::RunAndWait(QStringLiteral("/no/existe/programa"), {}, 1000);
    // A program that does not exist reports that it was never started.
    EXPECT_FALSE(r.started);
}
