# The user's first sales, run by steps.sh before the quit: a product made through its
# card, an order of it for the customer entered earlier, and a sale at the till.

# "Tuotteet" by its tool button opens the stock groups with their products.
at 365 45
products=$(window "^Varastoryhmät") || die "the product list did not open by its tool button"
active "^Varastoryhmät" || die "the product list does not have the focus"
# A stock group first: with the groups' grid in use, "+" opens the group card.
xdotool mousemove --window "$products" 54 36 click 1
group=$(window "^Varastoryhmä :") || die "the group card did not open"
active "^Varastoryhmä :" || die "the group card does not have the focus"
type_text "TY"
keys Tab
type_text "Rautatavarat"
keys Tab
type_text "3000"
active "^Varastoryhmä : TY Rautatavarat" || die "the group card does not show what was typed"
shot group-card
xdotool mousemove --window "$group" 45 430 click 1
active "^Varastoryhmä : *$" || die "Taltioi did not save the group"
keys Escape
gone "^Varastoryhmä :" || die "Esc did not close the group card"
# A product in the group: a click in the products' grid, then "+" opens the product card.
xdotool mousemove --window "$products" 500 200 click 1
active "^Tuotteet$" || die "the products' grid did not take the click"
xdotool mousemove --window "$products" 54 36 click 1
product=$(window "^Ryhmä : TY Tuote :") || die "the product card did not open"
active "^Ryhmä : TY Tuote :" || die "the product card does not have the focus"
type_text "VA-100"
xdotool mousemove --window "$product" 240 93 click 1
type_text "Vasara"
xdotool mousemove --window "$product" 240 129 click 1
type_text "kpl"
xdotool mousemove --window "$product" 240 165 click 1
type_text "100"
xdotool mousemove --window "$product" 600 57 click 1
type_text "20,00"
active "^Ryhmä : TY Tuote : VA-100 Vasara" || die "the product card does not show what was typed"
shot product-card
xdotool mousemove --window "$product" 80 398 click 1
active "^Ryhmä : TY Tuote : *$" || die "Taltioi did not save the product"
keys Escape
gone "^Ryhmä : TY Tuote" || die "Esc did not close the product card"
active "^Tuotteet$" || die "the product list does not have the focus after the card"
shot product-list
xdotool mousemove --window "$products" 17 37 click 1
gone "^Tuotteet$" || die "the product list's close button did nothing"
active "^Quorv" || die "the main window did not get the focus back"

# An order: "Myynti" > "Uusi tilaus" by mouse.
at 169 9
sleep 0.3
at 200 32
order=$(window "^Uusi tilaus") || die "the order editor did not open by mouse"
active "^Uusi tilaus" || die "the order editor does not have the focus"
drawn "$order" || die "the order editor is not drawn on the screen"
# The customer by the start of its name: no customer has it as its key, so the lookup opens
# on the nearest one, and its accept button takes it.
xdotool mousemove --window "$order" 233 143 click 1
type_text "Paj"
keys Tab
lookup=$(window "^Asiakkaat$") || die "the customer lookup did not open"
active "^Asiakkaat$" || die "the customer lookup does not have the focus"
shot customer-lookup
xdotool mousemove --window "$lookup" 261 36 click 1
gone "^Asiakkaat$" || die "the lookup's accept button did not close it"
active "^Uusi tilaus : Pajala Oy$" || die "the order did not take the customer from the lookup"
# Two rows of the product on "Tuotesivu": the group, the number, and the quantity typed
# straight after the product is taken.
xdotool mousemove --window "$order" 50 577 click 1
type_text "TY"
keys Tab
type_text "VA-100"
keys Tab
type_text "3"
keys Tab
xdotool mousemove --window "$order" 60 271 click 1
type_text "TY"
keys Tab
type_text "VA-100"
keys Tab
type_text "2"
keys Tab
shot order-editor
# "Taltioi" by mouse asks whether to save the order: Enter saves, and the editor is emptied.
xdotool mousemove --window "$order" 577 577 click 1
opens "^Kysymys$" "saving the order asked nothing" \
  "the save question does not have the focus"
shot order-question
keys Return
gone "^Kysymys$" || die "Enter did not answer the save question"
active "^Uusi tilaus$" || die "the editor did not come back empty after the save"
shot order-after-save
keys Escape
gone "^Uusi tilaus" || die "Esc did not close the order editor"

# The saved order waits for its delivery: "Myynti" > "Toimitus" > "Lähetys" lists it, and it
# opens from there with its rows.
at 169 9
sleep 0.3
at 190 53
sleep 0.3
at 300 53
deliveries=$(window "^Lähetys$") || die "the delivery list did not open by mouse"
active "^Lähetys$" || die "the delivery list does not have the focus"
# No check of the screen here: a window lying wholly over another of the program stays undrawn
# on Xvfb's screen (its shot is read from the window itself).
shot delivery-list
xdotool mousemove --window "$deliveries" 54 36 click 1
saved=$(window "^Muutetaan myyntitilausta : 1$") || die "the delivery list does not hold the order"
active "^Muutetaan myyntitilausta : 1$" || die "the saved order does not have the focus"
xdotool mousemove --window "$saved" 50 577 click 1
shot saved-order
xdotool mousemove --window "$saved" 662 577 click 1
gone "^Muutetaan myyntitilausta" || die "Sulje did not close the saved order"
active "^Lähetys$" || die "the delivery list does not have the focus after the order"
xdotool mousemove --window "$deliveries" 17 37 click 1
gone "^Lähetys$" || die "the delivery list's close button did nothing"
active "^Quorv" || die "the main window did not get the focus back"
# The stored rows, as a second look: both rows of the product, and the order in the delivery phase.
rows=$(strings "$root/company/myynrivi.db.dat" | grep -c '^VA-100' || true)
[ "$rows" -eq 2 ] || die "the order's stored rows hold the product $rows times, not twice"
strings "$root/company/lahelupa.db.dat" | grep -q "Pajala Oy" || die "the delivery phase does not hold the order"

# A sale at the till: "Kassamyynti" by its tool button, two hammers typed in, paid in cash.
at 277 45
till=$(window "^Kassamyynti$") || die "the till did not open by its tool button"
active "^Kassamyynti$" || die "the till does not have the focus"
# Wholly over the main window too: see the delivery list.
type_text "VA-100"
keys Tab
type_text "2"
keys Tab Tab
shot till-sale
# F9 ends the sale: the cash received is typed, Enter takes it, and the receipt's file is named.
keys F9
opens "^Maksutavat ja summat$" "F9 did not open the payment" \
  "the payment does not have the focus"
type_text "50"
keys Tab
shot till-payment
keys Return
opens "^Ilmoitus$" "the receipt's file was not named" \
  "the receipt's message does not have the focus"
shot till-receipt
keys Return
gone "^Ilmoitus$" || die "Enter did not close the receipt's message"
active "^Kassamyynti$" || die "the till does not have the focus after the sale"
# The receipt: 2 x 20,00 paid with 50,00; VAT 25,5 % of 40,00 is 8,13.
receipt=$(pdftotext -layout "$workstation/RAPORTTI/Kassakuitti.pdf" - 2>/dev/null | tr -s ' ') ||
  die "no receipt in the document folder"
for line in "Vasara 40,00" "YHTEENSÄ 40,00" "Käteinen EUR 50,00" "Takaisin 10,00" "YHT. 31,87 8,13 40,00"; do
  grep -qF -- "$line" <<<"$receipt" || die "the receipt lacks \"$line\": $receipt"
done
# "Sulje" by mouse asks whether to close the till: Enter closes it.
xdotool mousemove --window "$till" 609 497 click 1
opens "^Kysymys$" "the till's Sulje asked nothing" \
  "the till's question does not have the focus"
keys Return
gone "^Kassamyynti$" || die "the till did not close after the answer"
active "^Quorv" || die "the main window did not get the focus back"
