/*
 * Lays out the remittance window: the bank and suffix, the shared dates and selection frames, and
 * an output frame with the file name, the debit type, the text and the folder. Six buttons are
 * made, and button 1 is hidden. AntesDelAspecto builds a value list that TeclaPropia drives with
 * Esc and Down. The picker checks the bank first and keeps its pick in estado_.Seleccion. Each
 * output button normalises the folder, runs ComprobarBoton, may offer to create the folder, and
 * then calls GeneraRemesa with its own number and estado_. Any LegacyError raised meanwhile goes
 * to TratarError.
 */
#include "collections/ui/limites_remesa.h"

#include "collections/ui/limites_remesa_cod.h"
#include "foundation/app_state.h"
#include "foundation/descriptor_campo.h"
#include "foundation/rutinas_gen_errores.h"
#include "foundation/ui/aspecto_form.h"
#include "foundation/ui/descriptor_campo.h"
#include "foundation/ui/elegir_directorio.h"
#include "foundation/ui/lista_campos.h"
#include "foundation/ui/rutinas_mnt.h"
#include "foundation/ui/selectores.h"
#include "foundation/ui/teclado.h"
#include "platform/core/legacy_error.h"
#include "platform/db/database.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace RutinasLimitesRemesa;

namespace {
const QString kInformacion = QStringLiteral("Información");
}  // namespace

LimitesRemesa::LimitesRemesa(AppState& app, QWidget* parent)
    : LimitesSeleccion(app, Nombre, QStringLiteral("Generar remesas"), QSize(10200, 6060), kNumeroCampos, 6, 4,
                       parent)
{
    // The first activation focuses the bank code instead of the presentation date.
    primerCampo_ = kBanco;

    // Bank and suffix.
    Marco(120, 120, 4800, 1080);
    Etiqueta(QStringLiteral("Banco a Remesar"), 240, 180, 3000, true);
    Etiqueta(QStringLiteral("Código"), 240, 645, 900);
    Campo(kBanco, 1200, 630, 500);
    Etiqueta(QStringLiteral("Sufijo NIF"), 2400, 645, 1200);
    Campo(kSufijo, 3600, 630, 600);

    MarcoFechas(QRect(5040, 120, 5040, 1080), 630, 7800);
    MarcoSeleccion(1320);

    // Output.
    Marco(120, 3000, 9960, 2220);
    Etiqueta(QStringLiteral("Soporte Remesa"), 240, 3060, 3000, true);
    Etiqueta(QStringLiteral("Fichero"), 240, 3495, 1200);
    Campo(kFichero, 1440, 3480, 1800);
    Etiqueta(QStringLiteral("Tipo presentación  (sólo SEPA)"), 3600, 3495, 3000);
    Campo(kTipoAdeudo, 6720, 3480, 2400);
    Etiqueta(QStringLiteral("Texto"), 240, 3975, 1200);
    CajaTexto(QRect(1440, 3960, 8400, 600));
    Etiqueta(QStringLiteral("Directorio"), 240, 4755, 1200);
    Campo(kParti, 1440, 4740, 8040);

    // Picture 0 sits just right of the bank field, which ends at 1200 + 500 = 1700, and is hidden
    // at first. Picture 3 follows the folder field, which ends at 1440 + 8040 = 9480.
    Imagen(0, 1760, 660)->hide();
    Imagen(3, 9540, 4770);

    const char* textos[] = {"&Salir", "&Listar Recibos", "&Grabar Remesa XML", "Listar &Resumen",
                            "Grabar Remesa SEP&A", "Grabar Remesa &N19"};
    // Buttons 2 to 5 are 2040 twips wide and step by 2100 twips, from 120 to 6420. "&Salir" is
    // 1560 twips wide at 8520. Button 1 is placed at 0 and then hidden.
    const int x[] = {8520, 0, 120, 2220, 4320, 6420};
    for (int i = 0; i < 6; ++i)
        Boton(i, QString::fromUtf8(textos[i]), QRect(x[i], 5400, i == 0 ? 1560 : 2040, 450));
    CmOp[1]->hide();

    // The hidden button 1 is left out of the tab order.
    Preparar({kBanco, kSufijo, kFechaPresentacion, kFechaCargo, kCanal1, kNumero1, kCanal2, kNumero2, kFichero,
              kTipoAdeudo, kTexto1, kParti},
             {2, 3, 4, 5, 0});
}

void LimitesRemesa::AntesDelAspecto()
{
    lista_ = new ListaCampos(*Teclado);
    // LsCmp is the list widget that TeclaPropia hides on Esc and focuses on Down.
    LsCmp = lista_->Lista();
}

void LimitesRemesa::DefinirCampos()
{
    const QString sinLista = QStringLiteral("@");
    auto definir = [&](int i, const char* nombre, const char* tipo, const QString& lista) {
        // Control is used rather than Cmp so that kTexto1 gets the text box, which has no line.
        RutinasMnt::DefineCampo(app_, Control(i), i, QString::fromLatin1(nombre), QString::fromLatin1(tipo), lista);
    };
    definir(kBanco, "Banco", "N02  ", sinLista);
    definir(kSufijo, "Sufijo", "A03  ", sinLista);
    definir(kFechaPresentacion, "FechaPresentacion", "F10  ", sinLista);
    definir(kFechaCargo, "FechaCargo", "F10  ", sinLista);
    definir(kCanal1, "Canal1", "A02  ", sinLista);
    definir(kNumero1, "Numero1", "n09  ", sinLista);
    definir(kCanal2, "Canal2", "A02  ", sinLista);
    definir(kNumero2, "Numero2", "n09  ", sinLista);
    definir(kFichero, "Fichero", "A12  ", sinLista);
    definir(kTexto1, "Texto1", "A99  ", sinLista);
    definir(kParti, "Parti", "A70  ", sinLista);
    // The debit type is the only field here with a value list, built from "TIPOADEUDO".
    definir(kTipoAdeudo, "TipoAdeudo", "LA5  ",
            QStringLiteral("****02") + RutinasMnt::RetornaLista(app_, QStringLiteral("TIPOADEUDO")));
}

// These run on the first activation only, before the range mode is chosen.
void LimitesRemesa::ValoresIniciales()
{
    Cmp[kFichero]->setText(kFicheroInicial);
    Cmp[kTipoAdeudo]->setText(kTipoAdeudoInicial);
    Cmp[kParti]->setText(CarpetaInicial(app_));
}

RutinasLimitesRemesa::TextosCampos LimitesRemesa::Textos() const
{
    TextosCampos t;
    for (int i = 0; i < kNumeroCampos; ++i)
        if (Cmp[i])
            t[i] = Cmp[i]->text();
    t[kTexto1] = CmpTexto->text();
    return t;
}

bool LimitesRemesa::BancoExiste(QString* nombre) const
{
    // The code is looked up in the number form that NumeroDeCampo returns, not as typed. Only rows
    // with Asesor=0 count.
    const qint64 codigo = NumeroDeCampo(Cmp[kBanco]->text());
    bool existe = false;
    app_.BDFacturas->forEachRow(QStringLiteral("SELECT NombreBanco FROM [Bancos] WHERE Asesor=0 AND CodigoBanco=?"),
                                {DbValue(codigo)}, [&](const Recordset& r) {
                                    existe = true;
                                    if (nombre)
                                        *nombre = r.field(0).isNull() ? QString() : r.field(0).toString();
                                    // The callback returns false after the first row it gets. A
                                    // null name comes back as an empty string.
                                    return false;
                                });
    return existe;
}

// ---- Picker ----------------------------------------------------------------------------------

void LimitesRemesa::CmSel_Click()
{
    QString nombreBanco;
    // The picker is refused while the bank code finds no row, and the focus returns to the bank
    // field.
    if (!BancoExiste(&nombreBanco)) {
        app_.prompter().info(QStringLiteral("El código del banco informado no existe."), kInformacion);
        RutinasGen::DevolverFoco(Cmp[kBanco]);
        return;
    }
    app_.TextoRetorno.clear();
    LimitesRemesaCod picker(app_, QString::number(NumeroDeCampo(Cmp[kBanco]->text())), nombreBanco, this);
    if (app_.prompter().exec(picker) == QDialog::Accepted)
        estado_.Seleccion = picker.Resultado();
    else
        estado_.Seleccion.clear();
}

// ---- Buttons -----------------------------------------------------------------------------------

void LimitesRemesa::CmOp_Click(int indice)
{
    app_.ValorRetorno = QString();
    if (indice == 0) {
        Salir();
        return;
    }
    try {
        // The bank and folder are tested here and handed to ComprobarBoton. The folder is
        // normalised in the field first, so the check and the output use the same text. An empty
        // folder counts as missing.
        const bool bancoExiste = BancoExiste();
        Cmp[kParti]->setText(NormalizarCarpeta(Cmp[kParti]->text()));
        const QString carpeta = Cmp[kParti]->text();
        const bool carpetaExiste = !carpeta.isEmpty() && QDir(carpeta).exists();
        Comprobacion c = ComprobarBoton(Textos(), indice, CodigoACodigo(), bancoExiste, carpetaExiste);
        if (c.PreguntarCarpeta) {
            // Answering no, or a failed mkpath, leaves everything unwritten and puts the focus on
            // the folder.
            if (!app_.prompter().yesNo(kPreguntaCarpeta)) {
                Cmp[kParti]->setFocus(Qt::OtherFocusReason);
                return;
            }
            if (!QDir().mkpath(carpeta)) {
                app_.prompter().info(QStringLiteral("No se ha podido crear el directorio ") + carpeta, kInformacion);
                Cmp[kParti]->setFocus(Qt::OtherFocusReason);
                return;
            }
            // The folder made, the same click goes on through the checks after it.
            c = ComprobarBoton(Textos(), indice, CodigoACodigo(), bancoExiste, true);
        }
        if (!c.Correcta()) {
            app_.prompter().info(c.Mensaje, kInformacion);
            Cmp[c.Foco]->setFocus(Qt::OtherFocusReason);
            return;
        }
        const RutinasRemesa::ParametrosRemesa p = ParametrosDeCampos(Textos(), CodigoACodigo());
        // The suffix field is overwritten with p.Sufijo, so it shows the value the output uses.
        Cmp[kSufijo]->setText(p.Sufijo);
        RutinasRemesa::GeneraRemesa(app_, indice, carpeta, p, estado_);
        Cmp[kBanco]->setFocus(Qt::OtherFocusReason);
    } catch (const LegacyError& e) {
        RutinasGen::TratarError(app_, e, QStringLiteral("Rutinas limites remesa"), QString());
    }
}

// ---- Fields ------------------------------------------------------------------------------------

bool LimitesRemesa::TeclaPropia(int indice, QKeyEvent* ke)
{
    // Only Shift, Ctrl and Alt count, so Down goes into the list only when none of them is held.
    const Qt::KeyboardModifiers estado = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int tecla = ke->key();
    // Esc on an open value list closes the list only; Down goes into it.
    if (tecla == Qt::Key_Escape && !LsCmp->isHidden()) {
        LsCmp->hide();
        return true;
    }
    if (tecla == Qt::Key_Down && !estado && !LsCmp->isHidden()) {
        LsCmp->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The list keys come before the common ones, and the common ones before the field filters
    // below.
    if (LimitesSeleccion::TeclaPropia(indice, ke))
        return true;
    if (indice != kFichero && indice != kSufijo)
        return false;

    // The file name takes its own characters; the suffix 0-9 and A-Z, typed or pasted.
    QLineEdit* campo = Cmp[indice];
    auto admitir = [&](const QString& texto) {
        // Example for the suffix, whose limit is 3: in "AB1" with nothing selected, 3 - 0 >= 3 and
        // nothing more goes in. With "B1" selected, 3 - 2 = 1 leaves room.
        const int limite = indice == kFichero ? 12 : 3;
        for (QChar c : texto) {
            QString s = indice == kSufijo ? FiltrarSufijo(QString(c)) : (CaracterDeFichero(c) ? QString(c) : QString());
            if (s.isEmpty())
                continue;
            if (campo->text().size() - campo->selectedText().size() >= limite)
                break;
            campo->insert(s);
        }
    };
    if (ke->matches(QKeySequence::Paste)) {
        // A pasted suffix is taken as it is and checked by the buttons.
        if (indice == kSufijo)
            return false;
        if (const QClipboard* p = QGuiApplication::clipboard())
            admitir(p->text());
        return true;
    }
    const QString texto = ke->text();
    // Printable text is taken here, even when every character is filtered out. Other keys, such as
    // Backspace or the arrows, go on to the default handling.
    if (!texto.isEmpty() && texto[0].isPrint()) {
        admitir(texto);
        return true;
    }
    return false;
}

void LimitesRemesa::AceptarLista() { lista_->Aceptar(); }

void LimitesRemesa::ImBrw_Click(int indice)
{
    // The common handler deals with pictures 1 and 2. Pictures 0 and 3 are handled below.
    LimitesSeleccion::ImBrw_Click(indice);
    if (indice == 0) {
        const QString codigo = Selectores::PedirBrw(app_, QStringLiteral("Bancos"), Cmp[kBanco]->text().trimmed());
        if (!codigo.isEmpty())
            Cmp[kBanco]->setText(codigo);
        RutinasGen::DevolverFoco(Cmp[kBanco]);
        return;
    }
    if (indice == 3) {
        QString inicio = Cmp[kParti]->text();
        // An empty folder field starts the chooser at CarpetaInicial.
        if (inicio.isEmpty())
            inicio = CarpetaInicial(app_);
        const QString elegida = ElegirDirectorio::Mostrar(
            app_, QStringLiteral("Seleccionar la Partición donde se desea copiar el archivo"), inicio,
            QStringLiteral("*.*"), this);
        // A cancelled choice keeps the field, and the focus goes back to the folder either way.
        if (!elegida.isEmpty())
            Cmp[kParti]->setText(NormalizarCarpeta(elegida));
        Cmp[kParti]->setFocus(Qt::OtherFocusReason);
    }
}
