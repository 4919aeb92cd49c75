# The user's steps; run by run-test with the program started.

# Login: the code, Tab, the password, and Enter presses OK.
login=$(window "Kirjottaudu Quorviin") || die "no login dialog"
active "Kirjottaudu" || die "the login dialog does not have the focus"
drawn "$login" || die "the login dialog is not drawn on the screen"
shot login
type_text admin
keys Tab
type_text Alku2024
keys Return
gone "Kirjottaudu Quorviin" || die "Enter did not accept the login"
main=$(window "^Quorv") || die "no main window"
active "^Quorv" || die "the main window does not have the focus after the login"
drawn "$main" || die "the main window is not drawn on the screen"
shot main-window

# A click at a point of the main window's client area.
at() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

# "Asiakkaat" by mouse: the menu bar, then its first item.
at 367 9
sleep 0.3
at 390 32
customers=$(window "^Asiakkaat") || die "the customer list did not open by mouse after the login"
active "^Asiakkaat" || die "the customer list does not have the focus"
drawn "$customers" || die "the customer list is not drawn on the screen"
shot customer-list

# A new customer: the list's "+" tool button opens the card.
xdotool mousemove --window "$customers" 127 37 click 1
card=$(window "^Asiakas :") || die "the customer card did not open"
active "^Asiakas :" || die "the customer card does not have the focus"
drawn "$card" || die "the customer card is not drawn on the screen"
type_text "Pajala Oy"
keys Tab Tab Tab
type_text "Kauppatie 4"
shot customer-card
# "Taltioi" by mouse; the question of the key and number: Enter to its number, Enter for OK.
xdotool mousemove --window "$card" 82 546 click 1
opens "aakkostustekijä" "no save question" \
  "the save question does not have the focus"
shot save-question
keys Return Return
gone "aakkostustekijä" || die "Enter did not answer the save question"
active "^Asiakas : *$" || die "the card did not come back empty after the save"
# The card is closed with Esc; the list takes the mouse and keys again.
keys Escape
gone "^Asiakas :" || die "Esc did not close the card"
xdotool mousemove --window "$customers" 100 60 click 1
active "^Asiakkaat" || die "the customer list does not take the mouse after the card"
shot list-again
# Typing in the list searches by the key.
type_text "Paj"
active "^Haetaan" || die "typing in the list did not open its search"
keys Return
gone "^Haetaan" || die "Enter did not end the search"
active "^Asiakkaat" || die "the list does not have the focus after the search"
# The list is closed with its own tool button.
xdotool mousemove --window "$customers" 17 37 click 1
gone "^Asiakkaat" || die "the list's close button did nothing"
active "^Quorv" || die "the main window did not get the focus back"

# A dialog inside a dialog: "Yritystiedot", its "..." bank button, closed, and the owner used again.
at 104 9
sleep 0.3
at 130 32
company=$(window "^Yritystiedot") || die "Yritystiedot did not open by mouse"
active "^Yritystiedot" || die "Yritystiedot does not have the focus"
drawn "$company" || die "Yritystiedot is not drawn on the screen"
type_text "Kauppatie 4"
shot company-details
xdotool mousemove --window "$company" 582 266 click 1
opens "^Pankkitiedot" "the bank button opened nothing" \
  "the bank dialog does not have the focus"
shot bank-details
keys Escape
gone "^Pankkitiedot" || die "Esc did not close the bank dialog"
active "^Yritystiedot" || die "Yritystiedot does not have the focus after the bank dialog"
xdotool mousemove --window "$company" 205 161 click 1
type_text "95800 PAJALA"
# The first bank account in both forms: the order editor opens only with one.
xdotool mousemove --window "$company" 143 266 click 1
type_text "NDEAFIHH"
xdotool mousemove --window "$company" 410 266 click 1
type_text "FI21 1234 5600 0007 85"
shot company-again
# "Sulje" by mouse asks whether to save: Enter saves.
xdotool mousemove --window "$company" 137 497 click 1
opens "^Varoitus" "closing with changes asked nothing" \
  "the question does not have the focus"
keys Return
gone "^Yritystiedot" || die "Yritystiedot did not close after the answer"
active "^Quorv" || die "the main window did not get the focus back"

# shellcheck source=sale-steps.sh
. "$here/sale-steps.sh"

# "Lopeta" by its tool button; the question is answered with Enter and the process ends.
at 32 37
opens "^Kysymys$" "Lopeta asked nothing" \
  "the quit question does not have the focus"
shot quit-question
keys Return
for ((i = 0; i < 50; i++)); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && die "the program still runs after Lopeta"
wait "$program" || die "the program ended with an error"
echo "real display: $shot_number screenshots in $SHOTS"
