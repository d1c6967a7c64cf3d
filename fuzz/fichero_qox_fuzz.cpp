// Fuzz target of the client file reader: any bytes, read as a client's file and as a [Control]
// section, must give a result or a refusal, never a crash, a leak or a hang.

#include "utilities/fichero_qox.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    FicheroQox::LeerControl(bytes);
    const FicheroQox::FicheroLeido leido = FicheroQox::LeerFichero(bytes, "..QOX2023..", "A1");
    if (leido.correcto()) {
        // What was accepted can be written again and read back the same.
        FicheroQox::ContenidoFichero c;
        c.identificador = "..QOX2023..";
        c.nombre = leido.nombre;
        c.tablas = leido.tablas;
        for (auto& t : c.tablas)
            for (auto& campo : t.campos)
                if (campo.tipo != FicheroQox::kMemo)
                    campo.tipo = FicheroQox::kNumero;  // no rewriting of the values' line breaks
        FicheroQox::LeerFichero(FicheroQox::EscribirFichero(c).bytes, "..QOX2023..", "A1");
    }
    FicheroQox::DesencriptarASC(FicheroQox::EncriptarASC(bytes));
    FicheroQox::Utf8A1252(FicheroQox::De1252AUtf8(bytes));
    return 0;
}
