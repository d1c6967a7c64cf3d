#pragma once
// The client export file (".QOX"): one client's rows of Contribuyentes, ConceptosCliente and
// Incidencias as Windows-1252 text lines, each data line scrambled by a fixed character
// substitution. Pure functions from content to bytes and back; no Qt, no database, so the parser
// can be fuzzed on its own.
//
// Layout (lines end in CR LF; LF alone is accepted on reading):
//   [Control]
//   Identificador=..QOX2023..
//   Nombre=<the client's full name>
//   <number of tables, 1 to 3>
//   one descriptor line per table, scrambled: "NN-" and items "L·Campo" joined by "|"
//   data lines, scrambled: "NN-" and the row's values joined by "|"
// The scrambling hides nothing from anyone who has the program: it only keeps the text from being
// read at a glance.
//
// Texts given to and taken from these functions are UTF-8; the file holds Windows-1252.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace FicheroQox {

// ---- Windows-1252 ---------------------------------------------------------------------------
// A character the code page cannot hold becomes "?" and sets *sustituido. Invalid UTF-8 bytes
// count as characters it cannot hold.
std::string Utf8A1252(std::string_view utf8, bool* sustituido = nullptr);
// Every byte is one character; the five bytes the code page leaves undefined become the control
// character of the same number.
std::string De1252AUtf8(std::string_view bytes);

// ---- The scrambler (over Windows-1252 bytes) --------------------------------------------------
// Thirteen substitutions applied in order, four of two characters and nine of one, each source
// replaced by one character of the upper half of the code page that Spanish data does not hold.
// A line that already held one of those characters comes back with that pair's source text.
struct ParSustitucion {
    std::string_view origen;  // one or two bytes
    char sustituto;           // one byte, 0xA0 to 0xFF
};
constexpr std::size_t kNumeroPares = 13;
const ParSustitucion* TablaSustitucion();  // kNumeroPares entries

std::string EncriptarASC(std::string_view linea);
std::string DesencriptarASC(std::string_view linea);

// ---- Content --------------------------------------------------------------------------------
// Type letters of the descriptor: numbers, dates, texts (and binary), memos. 0: an item without
// a letter.
constexpr char kNumero = 'N';
constexpr char kFecha = 'F';
constexpr char kTexto = 'A';
constexpr char kMemo = 'M';

struct CampoDescriptor {
    char tipo = 0;
    std::string nombre;
};

// A row: one value per field of the descriptor. On writing, nullopt is Null and the text is the
// value in its fixed form (numbers with a decimal comma, dates "dd/mm/yyyy"); on reading every
// value is a text.
using Fila = std::vector<std::optional<std::string>>;

struct TablaFichero {
    std::string nombre;     // the table's name
    bool existe = true;     // false: the descriptor carries the name in capitals instead of fields
    std::vector<CampoDescriptor> campos;
    std::vector<Fila> filas;
};

struct ContenidoFichero {
    std::string identificador;  // "..QOX2023.."
    std::string nombre;         // the client's full name
    std::vector<TablaFichero> tablas;
};

// The Identificador of this program's files of a year.
std::string Identificador(int ejercicio);

// ---- Writing --------------------------------------------------------------------------------
// Null: "0" for numbers, empty for dates, " " for texts and memos. A memo's line breaks become
// "]:["; a line break in any other text becomes a blank (it would split the line). A "|" inside a
// value is written as it is (the reader then skips that row).
struct FicheroEscrito {
    std::string bytes;
    bool sustituidos = false;  // some character became "?"
};
FicheroEscrito EscribirFichero(const ContenidoFichero& contenido);

// ---- Reading --------------------------------------------------------------------------------
constexpr std::size_t kTamanoMaximo = 16 * 1024 * 1024;
constexpr int kTablasMaximas = 3;

// What a file's [Control] section says (read as an INI section from the first few kilobytes).
struct Control {
    bool encontrado = false;  // the file starts with a [Control] section
    std::string identificador;
    std::string nombre;
};
Control LeerControl(std::string_view bytes);

// The checked content of a client's file. `error` empty: the file can be imported. A row whose
// value count differs from its table's descriptor is left out and counted.
struct FicheroLeido {
    std::string error;
    std::string nombre;
    std::vector<TablaFichero> tablas;  // nombre empty (the file does not name them)
    int filasOmitidas = 0;
    bool correcto() const { return error.empty(); }
};
// Checks, in order: the size (under kTamanoMaximo), the [Control] lines and the Identificador, a
// table count of 1 to kTablasMaximas, that many descriptor lines numbered in order, every data
// line's form and table number, every row's Codigo equal to `codigo`, and one row of table 0.
FicheroLeido LeerFichero(std::string_view bytes, std::string_view identificador, std::string_view codigo);

// A memo value as stored: "]:[" back to a line break ("\n").
std::string MemoDesdeFichero(std::string_view valor);

}  // namespace FicheroQox
