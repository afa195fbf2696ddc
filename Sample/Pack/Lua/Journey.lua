-- Plays a list of steps, and quits with status 0 after the last or 1 at the first that fails.
--
-- Step N is a scene with the one module N. Its file returns a table:
--   title       what the step shows
--   scene       the id of its scene, where N will not do; optional
--   components  the ids of the components that its scene needs beyond those of the boot; optional
--   Start()     runs as soon as those components have started, some frames before the scene is entered; optional
--   Run(state)  does the work and raises an error to fail. It runs as a coroutine, so it may wait with Journey.Await.
--               `state` is the scenes' bundle: one table that all steps share.

local Journey = {}

local AWAIT_SECONDS = 30

local steps = {}
local running -- The coroutine of the step under way.

-- Prints a line under the step's title.
function Journey.Say(format, ...)
    print("    " .. format:format(...))
end

-- Lets frames pass until condition() gives a true value, and returns that. `what` names it if it never comes.
function Journey.Await(what, condition)
    local waited = 0
    while waited < AWAIT_SECONDS do
        local result = condition()
        if result then
            return result
        end
        waited = waited + coroutine.yield()
    end
    error("timed out waiting for " .. what, 2)
end

-- Gives start() a callback function, waits until that is called, and returns its arguments.
function Journey.AwaitCallback(what, start)
    local arguments
    start(function(...) arguments = { n = select("#", ...), ... } end)
    Journey.Await(what, function() return arguments end)
    return unpack(arguments, 1, arguments.n)
end

local function Fail(report)
    io.stderr:write("FAILED: ", report, "\n")
    Engine.Quit(1)
end

local function Resume(...)
    local succeeded, message = coroutine.resume(running, ...)
    if not succeeded then
        Fail(debug.traceback(running, tostring(message)))
    end
    return coroutine.status(running) ~= "dead"
end

local function Play(number, state)
    print(("[%d/%d] %s"):format(number, #steps, steps[number].title))
    steps[number].Run(state)

    if number < #steps then
        -- A change that is asked for while the last one is still ending would lose its bundle.
        coroutine.yield()
        Kestrin.GetCore():ChangeScene(steps[number + 1].scene, state)
    else
        print("The journey is complete.")
        Engine.Quit(0)
    end
end

-- The module table. The framework also calls it to stop modules and with notices, which need nothing here.
local modules = setmetatable({}, { __index = function() return function() end end })

function modules:StartModule(number)
    if steps[number].Start then
        local started, report = xpcall(steps[number].Start, debug.traceback)
        if not started then
            Fail(report)
        end
    end
end

function modules:EnterModule(number, state)
    running = coroutine.create(Play)
    if Resume(number, state) then
        Engine.Schedule(Resume)
    end
end

function modules:IsReadyToStop()
    return { true }
end

local function Declare(names)
    for number, name in ipairs(names) do
        steps[number] = require("KestrinAssets.Lua.steps." .. name)
        steps[number].scene = steps[number].scene or number
        Kestrin.GetCore():AddSceneModules(steps[number].scene, steps[number].components or {}, { number })
    end
end

function Journey.Start(names)
    local declared, report = xpcall(Declare, debug.traceback, names)
    if not declared then
        return Fail(report)
    end
    Kestrin.GetModuleMgr():RegisterCallback(modules)
    Kestrin.GetCore():ChangeScene(steps[1].scene, {})
end

return Journey
