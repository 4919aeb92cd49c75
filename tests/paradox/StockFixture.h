// Products and recipes for the stock tests, the two-workstation test and the
// stock benchmark: the tables made on the session's data module, rows written
// through the table classes.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "paradox/TDB1AReseptit.h"
#include "paradox/TDB1ATuotteet.h"

namespace paradoxtest {

inline void MakeStockTables() {
    TDB1ATuotteet products(nullptr, false);
    products.CreateTable();
    TDB1AResetuot components(nullptr, false);
    components.CreateTable();
    TDB1AReseptit recipes(nullptr, false);
    recipes.CreateTable();
}

inline void AddProduct(int id, double stock, double reserved, double average, double purchase,
                       double onOrder = 0, const std::string& index = "", const std::string& barcode = "",
                       int16_t recipe = 0) {
    TDB1ATuotteet products(nullptr, true);
    COB1Tuotteet p;
    p.TuoteID = id;
    p.Tuoteindex = index.empty() ? "P" + std::to_string(id) : index;
    p.Tuotenumero = p.Tuoteindex;
    p.Tuotenimi = "Tuote " + std::to_string(id);
    p.Viivakoodi = barcode;
    p.Varastossa = stock;
    p.Varattu = reserved;
    p.Keskihinta = average;
    p.Ostohinta = purchase;
    p.Tilattuna = onOrder;
    p.Resepti = recipe;
    if (products.FindKey(id)) products.DeleteCurrent();
    products.AppendFromObject(&p);
}

inline double StoredValue(int id) {
    TDB1ATuotteet products(nullptr, true);
    products.FindKey(id);
    return products.GetFloat("Varastoarvo");
}

// Marks the product a recipe of the given components (product id, quantity per unit).
inline void SetRecipe(int id, const std::vector<std::pair<int, double>>& components) {
    {
        TDB1ATuotteet products(nullptr, true);
        products.FindKey(id);
        products.KVLTable->Edit();
        products.SetInt("Resepti", 1);
        products.KVLTable->Post();
    }
    TDB1AResetuot rows(nullptr, true);
    for (auto [product, quantity] : components) {
        COB1Resetuot row;
        row.ReseptiID = id;
        row.TuoteID = product;
        row.Maara = quantity;
        rows.AppendFromObject(&row);
    }
}

// Recipe 1 with its own stock and reservations; products 2 and 3 with 100 in
// stock and 10 reserved, at an average price of 2; the recipe's rows as given.
inline void MakeRecipe(int id, double stock, double reserved,
                       const std::vector<std::pair<int, double>>& components) {
    {
        TDB1AResetuot old(nullptr, true);
        while (!old.KVLTable->IsEmpty()) {
            old.KVLTable->First();
            old.KVLTable->Delete();
        }
    }
    AddProduct(id, stock, reserved, 10, 0, 0, "", "", 1);
    AddProduct(2, 100, 10, 2, 0);
    AddProduct(3, 100, 10, 2, 0);
    TDB1AResetuot rows(nullptr, true);
    for (auto [product, quantity] : components) {
        COB1Resetuot row;
        row.ReseptiID = id;
        row.TuoteID = product;
        row.Maara = quantity;
        rows.AppendFromObject(&row);
    }
}

}  // namespace paradoxtest
