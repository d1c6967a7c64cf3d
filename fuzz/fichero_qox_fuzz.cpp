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
    FicheroQox::LeerFichero(bytes, "..QOX2023..", "A1");
    FicheroQox::DesencriptarASC(FicheroQox::EncriptarASC(bytes));
    return 0;
}
