#pragma once
// The program's texts, French at an even number, English at the number plus
// one, in UTF-8. Lookup by number only.

// The text stored under number, or null when there is none.
const char* CatalogueText(unsigned number);
