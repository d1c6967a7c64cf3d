/*
 * Builds the engine's test maintenance window for one of the named clients windows and sends each
 * engine hook to the matching MntClientes routine according to that name. Definicion copies the
 * field table and table name from the CamposClientes entry with that name and sets the general,
 * per-client and parameter flags. Each override compares the stored name through Es(); hooks a
 * name has no routine for either do nothing, return false, or fall back to VentanaMntPrueba.
 */
#pragma once
// The engine's test window standing for one of the clients library's maintenance windows
// ("EntradaDatos", "ConceptosCli", "Incidencias", "Asesoria", "Bancos"): its field table, its
// table and database, and the hooks that window gives the engine.

#include "clients/campos_mnt_clientes.h"
#include "clients/ui/mnt_clientes.h"
#include "foundation/ui/rutinas_mnt.h"
#include "tests/support/ui/ventana_mnt_prueba.h"

class VentanaMntClientes : public VentanaMntPrueba {
public:
    VentanaMntClientes(AppState& app, const QString& nombre,
                       const QString& codigoCliente = QStringLiteral("C1"))
        : VentanaMntPrueba(app, nombre, Definicion(nombre), codigoCliente), nombre_(nombre)
    {
    }

    static DefinicionMntPrueba Definicion(const QString& nombre)
    {
        DefinicionMntPrueba d;
        // The loop does not stop at the first match, so the last entry with this name wins; with
        // no match, tabla and campos keep their defaults.
        for (const CamposClientes::VentanaCampos* v : CamposClientes::Todas())
            if (v->nombre == nombre) {
                d.tabla = v->tabla;
                d.campos = v->campos;
            }
        d.general = nombre == QLatin1String("EntradaDatos");
        d.deCliente = nombre == QLatin1String("ConceptosCli") || nombre == QLatin1String("Incidencias");
        // Only "Incidencias" gets the parameter "1"; every other name gets "0".
        d.parametro = nombre == QLatin1String("Incidencias") ? QStringLiteral("1") : QStringLiteral("0");
        return d;
    }

    bool Es(const char* nombre) const { return nombre_ == QLatin1String(nombre); }

    void LbVRO_Click() override
    {
        // Only the client, client-concept and incident windows open the calculator.
        if (Es("EntradaDatos") || Es("ConceptosCli") || Es("Incidencias"))
            RutinasMnt::MostrarCalculadora(*this);
    }
    // Every name but "Asesoria" keeps the option keys.
    bool TeclasOpciones() const override { return !Es("Asesoria"); }
    QString TipoBrwCarpeta(int carpeta) const override
    {
        // "Asesoria" and "Bancos" get an empty browse type for every folder; the others ask
        // CamposClientes.
        return Es("Asesoria") || Es("Bancos") ? QString() : CamposClientes::TipoBrwCarpeta(carpeta);
    }
    void PresentarExtra(Recordset& rs) override
    {
        if (Es("EntradaDatos"))
            MntClientes::PresentarCliente(*this, rs);
        else if (Es("Bancos"))
            MntClientes::PresentarCodigo(*this);
        else if (Es("ConceptosCli"))
            MntClientes::PresentarConceptoCli(*this, rs);
    }
    void Validar(ValidacionMnt& v) override
    {
        if (Es("EntradaDatos"))
            MntClientes::ValidarCliente(*this, v);
        else if (Es("ConceptosCli"))
            MntClientes::ValidarConceptoCli(*this, v);
        else if (Es("Incidencias"))
            MntClientes::ValidarIncidencia(*this, v);
        else if (Es("Asesoria"))
            MntClientes::ValidarAsesoria(*this, v);
        else if (Es("Bancos"))
            MntClientes::ValidarBanco(*this, v);
    }
    void GrabarExtra(Recordset& rs) override
    {
        if (Es("EntradaDatos"))
            MntClientes::GrabarProgramas(*this, rs);
        // The base step runs for every name, after the program flags have been written when the
        // name is "EntradaDatos".
        VentanaMntPrueba::GrabarExtra(rs);
    }
    void IniciarNuevo(Recordset& rs, const QString& codigoCliente) override
    {
        if (Es("Incidencias"))
            MntClientes::IniciarIncidencia(rs, codigoCliente);
        else
            VentanaMntPrueba::IniciarNuevo(rs, codigoCliente);
    }
    bool SituarClave(Recordset& rs, const QString& clave) override
    {
        if (Es("EntradaDatos"))
            return MntClientes::SituarCliente(rs, clave);
        if (Es("Bancos"))
            return MntClientes::SituarBanco(rs, clave);
        if (Es("ConceptosCli"))
            return MntClientes::SituarConceptoCli(rs, CodigoCliente, clave);
        if (Es("Incidencias"))
            return MntClientes::SituarIncidencia(rs, CodigoCliente, clave);
        // "Asesoria", and any name not listed above, never positions on a key.
        return false;
    }

private:
    QString nombre_;
};
