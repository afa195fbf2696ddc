local Journey = require "KestrinAssets.Lua.Journey"

local GAME = 13

local Game = { title = "Join a game, play and leave", components = { GAME } }

local RELEASE = { m_contry = 1, m_phase = 1, m_number = 1 }
local MOVE = 50
local MOVES = { "rock", "paper", "scissors" }

local function ChooseTheme()
    local themes = Journey.AwaitCallback("the themes", function(done) Kestrin.GetNetComp():FindThemes(done) end)
    local titles = {}
    for i, theme in ipairs(themes) do
        titles[i] = theme.themeTitle
    end
    Journey.Say("On offer: %s.", table.concat(titles, ", "))
    return assert(themes[1], "there is no game")
end

function Game.Run()
    local theme = ChooseTheme()
    local game = Kestrin.GetGameComp()
    local callbacks = {} -- Its functions are looked up at each call, so they can be set as they are needed.
    game:RegisterCallback(callbacks)

    assert(Journey.AwaitCallback("the join", function(done)
        function callbacks:OnJoined() done(true) end
        function callbacks:OnJoinFailed(result) done(false, "the join was refused with " .. result) end
        game:Join(theme.themeName, RELEASE)
    end))
    Journey.Say("Joined %s, theme %d.", theme.themeTitle, game:GetThemeId())

    for _, move in ipairs(MOVES) do
        local _, _, answer = Journey.AwaitCallback("the game's answer", function(done)
            callbacks.OnCommand = done
            game:SendCommand { m_type = MOVE, m_content = move }
        end)
        assert(answer == move, "the echo differs")
    end
    Journey.Say("It has echoed %s.", table.concat(MOVES, ", "))

    Journey.AwaitCallback("the leave", function(done)
        callbacks.OnLeft = done
        game:Leave()
    end)
end

return Game
