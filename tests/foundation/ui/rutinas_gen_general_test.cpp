/*
 * Checks that BuscarEnLista matches a whole item text after trimming and ignoring case, and gives
 * -1 when only the start of an item matches.
 */
#include "foundation/ui/rutinas_gen_general.h"

#include <QListWidget>
#include <gtest/gtest.h>

using namespace RutinasGen;

TEST(BuscarEnLista, FindsInAListBoxTrimmedAndIgnoringCase)
{
    QListWidget list;
    list.addItems({"Enero", "  febrero ", "Marzo"});
    EXPECT_EQ(BuscarEnLista(list, "enero "), 0);
    EXPECT_EQ(BuscarEnLista(list, "Feb"), -1);
}
