# Bash completion for the Pinova command-line programs. Installed once per program name, so
# that bash-completion finds it when the program's name is first completed.

_pinova_tranzo() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    if [[ ${prev,,} == -d ]]; then
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W '1 -s -sd -d -v --verbose --help --version' -- "$cur")
}

_pinova_pinftpd() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    [[ $prev == --port ]] && return
    mapfile -t COMPREPLY < <(compgen -W '--headless --log-stderr --port --help --version' -- "$cur")
}

_pinova_setting() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    if [[ $prev == --save-in ]]; then
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
        return
    fi
    mapfile -t COMPREPLY < <(compgen -W '--save-in --replace --transfer --help --version' -- "$cur")
}

_pinova_rescue() {
    mapfile -t COMPREPLY < <(compgen -W '--report --help --version' -- "${COMP_WORDS[COMP_CWORD]}")
}

_pinova_reg() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if (( COMP_CWORD == 1 )); then
        mapfile -t COMPREPLY < <(compgen -W 'query set delete export --help --version' -- "$cur")
    elif [[ ${COMP_WORDS[1]} == set ]] && (( COMP_CWORD == 4 )); then
        mapfile -t COMPREPLY < <(compgen -W '--dword --string --binary' -- "$cur")
    elif (( COMP_CWORD == 2 )); then
        mapfile -t COMPREPLY < <(compgen -W 'HKEY_CURRENT_USER\\ HKEY_LOCAL_MACHINE\\ HKCU\\ HKLM\\' -- "$cur")
        compopt -o nospace
    fi
}

_pinova_card() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    if (( COMP_CWORD == 1 )); then
        mapfile -t COMPREPLY < <(compgen -W 'make list --help --version' -- "$cur")
    elif (( COMP_CWORD == 2 )); then
        compopt -o filenames
        mapfile -t COMPREPLY < <(compgen -d -- "$cur")
    elif [[ ${COMP_WORDS[1]} == make && $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W '--images --undated --sounds --with-sound --movies --modern --start
            --camera-id --card-id' -- "$cur")
    fi
}

complete -F _pinova_tranzo tranzo
complete -F _pinova_pinftpd pinftpd
complete -F _pinova_setting pinovasetting
complete -F _pinova_rescue pinovarescue
complete -F _pinova_reg pinova-reg
complete -F _pinova_card pinova-card
