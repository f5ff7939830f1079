/*
 * Supplies the app's display name in fifteen languages, as one table that callers share by
 * reference.
 */
#include "editions/res_algebra/strings.h"

namespace res_algebra {

const StringTable& strings() {
    // Built on the first call, once even if threads race for it, so code running during static
    // initialisation can already use it; later calls cost only a lookup of the reference.
    static const StringTable table = {
        {"en", {{"app_name", "Algebra Frothwell"}}},
        {"es", {{"app_name", "Álgebra Frothwell"}}},
        {"pt", {{"app_name", "Álgebra Frothwell"}}},
        {"ru", {{"app_name", "Алгебра Frothwell"}}},
        {"ko", {{"app_name", "대수학 Frothwell"}}},
        {"zh-CN", {{"app_name", "代数 Frothwell"}}},
        {"zh-TW", {{"app_name", "代數 Frothwell"}}},
        {"de", {{"app_name", "Algebra Frothwell"}}},
        {"fr", {{"app_name", "Algèbre Frothwell"}}},
        {"it", {{"app_name", "Algebra Frothwell"}}},
        {"nl", {{"app_name", "Algebra Frothwell"}}},
        {"pl", {{"app_name", "Algebra Frothwell"}}},
        {"tr", {{"app_name", "Cebir Frothwell"}}},
        {"uk", {{"app_name", "Алгебра Frothwell"}}},
        {"ja", {{"app_name", "代数 Frothwell"}}},
    };
    return table;
}

}  // namespace res_algebra
