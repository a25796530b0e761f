/*
 * Builds the printer's generation table, one slot per operation code, and looks entries up in it.
 * RecomputeGenTable fills the slots from default_table first, then lets primary_table take over
 * any code it defines. Each slot heads a chain of entries, and an entry may stand behind another
 * only when that one has a predicate. FindCGentry walks the chain for a node's code and returns
 * the first entry whose predicate is absent or accepts the node, so the order of entries in the
 * source tables is the order they are tried.
 */
#include <iostream>

#include "lbase/message.h"
#include "printer/printer_impl.h"
#include "printer/print_state.h"
#include "printer/settings.h"
#include "printer/templates/print_templates.h"
#include "tree/expr.h"

// Every operation has its slot in a generation table.
static_assert(kDovGenTableSlots >= kDovOperCatalogueSize, "an operation code without a slot in the generation table");

namespace {

// Code 0 marks an empty slot, so it is never a real entry; a code at or past kDovGenTableSlots
// would index past the table.
bool BadCode(unsigned code) { return code == 0 || code >= kDovGenTableSlots; }

// Copies `e` into the chain of `slot` behind its last entry when that entry
// is conditional: true. Behind an unconditional last entry nothing is
// accepted: false.
bool AppendToChain(PrintTemplate& slot, const PrintTemplate& e) {
    PrintTemplate* last = &slot;
    while (last->next) last = last->next;
    // An unconditional entry matches every node, so an entry chained behind it could never be
    // reached.
    if (!last->predicate) return false;
    auto* copy = new PrintTemplate(e);
    // Chained copies are marked 0 whatever their table; only the slot head's fromPrimary tells
    // which table owns the slot.
    copy->fromPrimary = 0;
    copy->next = nullptr;
    last->next = copy;
    return true;
}

void CopyInto(PrintTemplate& slot, const PrintTemplate& e, int fromPrimary) {
    slot.code = e.code;
    slot.predicate = e.predicate;
    slot.text = e.text;
    slot.fromPrimary = static_cast<std::uint16_t>(fromPrimary);
    slot.next = nullptr;
}

}  // namespace

char RecomputeGenTable(DovPrettyPrinterImpl* printer) {
    DovFreeGenTable(printer->gen_table);
    // Value-initialised, so every slot starts with code 0 and a null chain.
    printer->gen_table = new PrintTemplate[kDovGenTableSlots]();
    PrintTemplate* table = printer->gen_table;

    for (int i = 0; i < default_table_size; ++i) {
        PrintTemplate& e = default_table[i];
        if (BadCode(e.code)) {
            DovExpr::AddError(MSG_SEVERE, DovFormat("RecomputeGenTable: bad code %d in default table. ", e.code));
            // Stops at the first bad code, leaving the slots filled so far in place.
            return '1';
        }
        e.fromPrimary = 0;
        e.next = nullptr;
        PrintTemplate& slot = table[e.code];
        if (!slot.code) {
            CopyInto(slot, e, 0);
        } else if (!AppendToChain(slot, e)) {
            DovExpr::AddError(
                MSG_ERR,
                e.predicate ? DovFormat("RecomputeGenTable: Code %s has conditional definition that follows "
                                        "non-conditional definition in default table. This conditional def is "
                                        "ignored.",
                                        DovOperName(e.code))
                            : DovFormat("RecomputeGenTable: Code %s is doubly defined in default table. Second "
                                        "definition ignored.",
                                        DovOperName(e.code)));
        }
    }

    PrintTemplate* primary = printer->primary_table;
    // Without a primary table the defaults stand alone.
    if (!primary) return 0;
    // The primary table ends at the first entry with null text.
    for (PrintTemplate* p = primary; p->text; ++p) {
        if (BadCode(p->code)) {
            DovExpr::AddError(MSG_ERR, DovFormat("Bad code %d in primary table", p->code));
            return '1';
        }
        p->fromPrimary = 0;
        p->next = nullptr;
        PrintTemplate& slot = table[p->code];
        // The first primary entry for a code drops the whole default chain; later primary entries
        // for it find fromPrimary set and chain behind. For example, defaults A? then B, with
        // primary C? then D, leave the chain C?, D.
        if (slot.code && !slot.fromPrimary) {
            // The default definition gives way to the primary table's.
            delete slot.next;
            slot = PrintTemplate();
        }
        if (!slot.code) {
            CopyInto(slot, *p, 1);
        } else if (!AppendToChain(slot, *p)) {
            DovExpr::AddError(
                MSG_ERR,
                p->predicate ? DovFormat("RecomputeGenTable: Code %s has conditional definition that follows "
                                         "non-conditional definition in primary table. Conditional def ignored.",
                                         DovOperName(p->code))
                             : DovFormat("RecomputeGenTable: Code %s is doubly defined in primary table. Second "
                                         "definition ignored.",
                                         DovOperName(p->code)));
        }
    }
    return 0;
}

char FindCGentry(PrintTemplate** entry, DovExpr* node) {
    // A null node looks up code 0, which BadCode rejects, so that lookup always ends in the error.
    const unsigned code = node ? node->Oper() : 0;
    DovPrettyPrinterImpl* printer = DovPrinting.printer;
    PrintTemplate* slot = nullptr;
    if (printer && printer->gen_table && !BadCode(code)) slot = &printer->gen_table[code];
    *entry = slot;
    if (slot && slot->code) {
        // Chain positions are counted from 1 for the debug trace.
        int number = 1;
        for (PrintTemplate* e = slot; e; e = e->next, ++number) {
            if (e->predicate && !e->predicate(node)) continue;
            if (printer->debug_flags & DOV_PDBG_LOOKUP)
                std::cout << DovFormat("FindCGentry: found oper %s, entry #%d in table\n", DovOperName(code), number);
            *entry = e;
            return 0;
        }
    }
    DovExpr::AddError(MSG_ERR, DovFormat("PrettyPrint: cannot find operation %s in the table", DovOperName(code)));
    return '*';
}
