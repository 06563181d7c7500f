{ passrc_reader: reads every unit of a list with Free Pascal's own Pascal parser (fcl-passrc) in Delphi
  mode, with the conditional symbols of the target that the corpus runner analyses for (Delphi 12,
  Win64), and writes one line per unit:

    <unit> TAB ok
    <unit> TAB error TAB <file>:<line> TAB <message>

  usage: passrc_reader LIST [INCLUDE_FOLDERS]
    LIST             one unit path a line
    INCLUDE_FOLDERS  a file of folders, one a line, searched for include files after the folder of the
                     file that holds the directive, in their order

  Include names are matched without regard to letter case, "\" and "/" both separate folders, a
  resource directive ($R) names nothing that is read, and $MESSAGE ERROR and $ERROR stop the unit as
  they stop the compiler. Built by tools/parser_diff/parser_diff.py. }
program passrc_reader;

{$mode delphi}{$H+}

uses SysUtils, Classes, PScanner, PParser, PasTree;

type
  TReaderEngine = class(TPasTreeContainer)
  public
    LastModule: TPasModule;
    function CreateElement(AClass: TPTreeElement; const AName: String; AParent: TPasElement;
      AVisibility: TPasMemberVisibility; const ASourceFilename: String;
      ASourceLinenumber: Integer): TPasElement; override;
    function FindElement(const AName: String): TPasElement; override;
  end;

  { Finds include files as the Delphi compiler does on a file system that tells letter cases apart:
    beside the including file first, then in the include folders. }
  TReaderResolver = class(TFileResolver)
  public
    Scanner: TPascalScanner;
    Folders: TStrings;
    function FindResourceFileName(const AFileName: string): String; override;
    function FindIncludeFileName(const AName: string): String; override;
  end;

function TReaderEngine.CreateElement(AClass: TPTreeElement; const AName: String; AParent: TPasElement;
  AVisibility: TPasMemberVisibility; const ASourceFilename: String;
  ASourceLinenumber: Integer): TPasElement;
begin
  Result := AClass.Create(AName, AParent);
  Result.Visibility := AVisibility;
  Result.SourceFilename := ASourceFilename;
  Result.SourceLinenumber := ASourceLinenumber;
  if Result is TPasModule then LastModule := TPasModule(Result);
end;

function TReaderEngine.FindElement(const AName: String): TPasElement;
begin
  Result := nil;
end;

function TReaderResolver.FindResourceFileName(const AFileName: string): String;
begin
  Result := AFileName;
end;

{ The entry of Folder whose name equals Name but for letter case; '' when there is none. }
function EntryIgnoringCase(const Folder, Name: string): string;
var
  Info: TSearchRec;
begin
  Result := '';
  if FileExists(Folder + Name) or DirectoryExists(Folder + Name) then Exit(Name);
  if FindFirst(Folder + '*', faAnyFile, Info) = 0 then
  try
    repeat
      if SameText(Info.Name, Name) then Exit(Info.Name);
    until FindNext(Info) <> 0;
  finally
    FindClose(Info);
  end;
end;

{ The file that Relative names below Folder, each part matched without regard to letter case. }
function ResolveIgnoringCase(Folder: string; const Relative: string): string;
var
  Parts: TStringList;
  I: Integer;
  Entry: string;
begin
  Result := '';
  Parts := TStringList.Create;
  try
    Parts.Delimiter := '/';
    Parts.StrictDelimiter := True;
    Parts.DelimitedText := Relative;
    for I := 0 to Parts.Count - 1 do
    begin
      if (Parts[I] = '') or (Parts[I] = '.') then Continue;
      if Parts[I] = '..' then
      begin
        Folder := Folder + '../';
        Continue;
      end;
      Entry := EntryIgnoringCase(Folder, Parts[I]);
      if Entry = '' then Exit;
      Folder := Folder + Entry;
      if I < Parts.Count - 1 then Folder := Folder + '/';
    end;
    if FileExists(Folder) then Result := Folder;
  finally
    Parts.Free;
  end;
end;

function TReaderResolver.FindIncludeFileName(const AName: string): String;
var
  Name, Own: string;
  I: Integer;

  function Probe(const Folder: string): string;
  begin
    Result := ResolveIgnoringCase(IncludeTrailingPathDelimiter(Folder), Name);
    if (Result = '') and (ExtractFileExt(Name) = '') then
      Result := ResolveIgnoringCase(IncludeTrailingPathDelimiter(Folder), Name + '.pas');
  end;

begin
  Name := StringReplace(Trim(AName), '\', '/', [rfReplaceAll]);
  if (Length(Name) > 1) and (Name[1] = '''') and (Name[Length(Name)] = '''') then
    Name := Copy(Name, 2, Length(Name) - 2);
  if (Name <> '') and (Name[1] = '/') then
    Exit(ResolveIgnoringCase('/', Copy(Name, 2, MaxInt)));
  Own := ExtractFilePath(Scanner.CurFilename);
  if Own <> '' then
  begin
    Result := Probe(Own);
    if Result <> '' then Exit;
  end;
  for I := 0 to Folders.Count - 1 do
  begin
    Result := Probe(Folders[I]);
    if Result <> '' then Exit;
  end;
  Result := '';
end;

const
  { The symbols that the Delphi 12 compiler defines for Win64. }
  TargetSymbols: array[0..9] of string = ('ASSEMBLER', 'CONDITIONALEXPRESSIONS', 'CPUX64', 'CPU64BITS',
    'DCC', 'MSWINDOWS', 'NATIVECODE', 'UNICODE', 'WIN64', 'VER360');

procedure ReadUnit(Engine: TReaderEngine; const Path: string; Folders: TStrings);
var
  Resolver: TReaderResolver;
  Scanner: TPascalScanner;
  Parser: TPasParser;
  Module: TPasModule;
  I: Integer;
begin
  Parser := nil;
  Scanner := nil;
  Resolver := TReaderResolver.Create;
  try
    Resolver.Folders := Folders;
    Scanner := TPascalScanner.Create(Resolver);
    Resolver.Scanner := Scanner;
    for I := 0 to High(TargetSymbols) do Scanner.AddDefine(TargetSymbols[I]);
    Scanner.AddMacro('CompilerVersion', '36');
    Scanner.AddMacro('RTLVersion', '36');
    Parser := TPasParser.Create(Scanner, Resolver, Engine);
    Parser.ImplicitUses.Clear;
    Scanner.SetCompilerMode('DELPHI');
    Scanner.Options := Scanner.Options + [po_IgnoreUnknownResource, po_StopOnErrorDirective];
    Scanner.OpenFile(Path);
    Module := nil;
    Parser.ParseMain(Module);
  finally
    Parser.Free;
    Scanner.Free;
    Resolver.Free;
  end;
end;

function OneLine(const S: string): string;
begin
  Result := StringReplace(StringReplace(StringReplace(S, #13, ' ', [rfReplaceAll]), #10, ' ',
    [rfReplaceAll]), #9, ' ', [rfReplaceAll]);
end;

var
  List, Folders: TStringList;
  Engine: TReaderEngine;
  El: TPasElement;
  Path, Place: string;
  I: Integer;
begin
  if ParamCount < 1 then
  begin
    Writeln(StdErr, 'usage: passrc_reader LIST [INCLUDE_FOLDERS]');
    Halt(2);
  end;
  List := TStringList.Create;
  List.LoadFromFile(ParamStr(1));
  Folders := TStringList.Create;
  if ParamCount >= 2 then Folders.LoadFromFile(ParamStr(2));
  for I := Folders.Count - 1 downto 0 do
    if Trim(Folders[I]) = '' then Folders.Delete(I) else Folders[I] := Trim(Folders[I]);
  Engine := TReaderEngine.Create;
  for I := 0 to List.Count - 1 do
  begin
    Path := Trim(List[I]);
    if Path = '' then Continue;
    Engine.LastModule := nil;
    try
      ReadUnit(Engine, Path, Folders);
      Writeln(Path, #9'ok');
    except
      on E: EParserError do
      begin
        Place := E.Filename + ':' + IntToStr(E.Row);
        Writeln(Path, #9'error'#9, Place, #9, OneLine(E.Message));
      end;
      on E: Exception do
        Writeln(Path, #9'error'#9, Path, ':0'#9, E.ClassName, ': ', OneLine(E.Message));
    end;
    Flush(Output);
    if Engine.LastModule <> nil then
    begin
      El := Engine.LastModule;
      try
        ReleaseAndNil(El);
      except
      end;
    end;
  end;
  Engine.Free;
  Folders.Free;
  List.Free;
end.
