# The user's steps; run by run-test with the program started.

# Login: the code, Tab, the password, and Enter presses OK.
login=$(window "Kirjottaudu Quorviin") || die "no login dialog"
active "Kirjottaudu" || die "the login dialog does not have the focus"
shot login
type_text admin
keys Tab
type_text Alku2024
keys Return
gone "Kirjottaudu Quorviin" || die "Enter did not accept the login"
main=$(window "^Quorv") || die "no main window"
shot main-window

# A click at a point of the main window's client area.
at() { xdotool mousemove --window "$main" "$1" "$2" click 1; }

# "Asiakkaat" by mouse: the menu bar, then its first item.
at 367 9
sleep 0.3
shot customers-menu
at 390 32
customers=$(window "^Asiakkaat") || die "the customer list did not open"
shot customer-list

# A new customer: the list's "+" tool button opens the card.
xdotool mousemove --window "$customers" 127 37 click 1
card=$(window "^Asiakas :") || die "the customer card did not open"
active "^Asiakas :" || die "the customer card does not have the focus"
type_text "Pajala Oy"
keys Tab Tab Tab
type_text "Kauppatie 4"
shot customer-card
# The card is closed with Esc; the list takes the mouse and keys again.
keys Escape
gone "^Asiakas :" || die "Esc did not close the card"
xdotool mousemove --window "$customers" 100 60 click 1
active "^Asiakkaat" || die "the customer list does not take the mouse after the card"
shot list-again
# The list is closed with its own tool button, then the program with "Lopeta".
xdotool mousemove --window "$customers" 17 37 click 1
gone "^Asiakkaat" || die "the list's close button did nothing"
active "^Quorv" || die "the main window did not get the focus back"
at 32 37
sleep 0.5
shot quit-question
keys Return
for ((i = 0; i < 50; i++)); do
  kill -0 "$program" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program" 2>/dev/null && die "the program still runs after Lopeta"
wait "$program" || die "the program ended with an error"
echo "real display: $shot_number screenshots in $SHOTS"
